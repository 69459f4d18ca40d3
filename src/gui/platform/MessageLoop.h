#pragma once

// Runs the application's message loop and returns its exit code.
int RunMessageLoop();

// Ends the message loop with the exit code. Asked for before the loop runs, the end waits for
// the loop to start, so that the rest of start-up, message boxes included, runs undisturbed.
void RequestTermination(int exitCode);
// Forgets a request made before the loop, for a start-up that ends without running it.
void DiscardTerminationRequest();
