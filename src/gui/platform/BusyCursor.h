#pragma once

// Makes BeginBusy and EndBusy show the application's busy cursor.
void InstallBusyCursorHook();
