#pragma once

// The four logs, by the number their writers name them with: TEncoderHost::AddToLog takes one
// of these numbers. The log lines (core/diagnostics/LogLines.h) use the same kinds; the enum
// stands here because core/diagnostics includes the engine, not the other way round.
enum TLogKind { lkProgram = 0, lkFileAdd = 1, lkCommand = 2, lkError = 3 };
