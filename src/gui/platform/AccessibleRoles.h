#pragma once

class QLabel;
class QWidget;

// What screen readers are told beyond what Qt tells them by itself.

// The window is announced as a frame (a window of its own) rather than as a filler inside
// one: a plain top-level QWidget reports no window role by itself.
void AnnounceAsFrame(QWidget* window);
// The label is read as its text, and passed over while it has none, as the empty panels of a
// status bar should be.
void QuietWhileEmpty(QLabel* label);
