#pragma once

// The four logs, by the number their writers name them with: TRunServices::AddToLog takes one
// of these numbers, and the log lines (LogLines.h) keep one list of each kind.
enum TLogKind { lkProgram = 0, lkFileAdd = 1, lkCommand = 2, lkError = 3 };
