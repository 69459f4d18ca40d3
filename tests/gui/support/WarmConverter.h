#pragma once

#include "TestProgramFolder.h"

#include <QTemporaryDir>
#include <string>
#include <sys/types.h>
#include <vector>

// The warm converter in a test program folder: the real client and host script from the build,
// and in place of Calibre's calibre-debug a plain Python running the host over a stand-in for
// Calibre's conversion code. Each conversion the host takes runs the fake converter script in
// the host's child, which puts itself on record first, so a test can tell warm conversions
// from plain ones.
// Puts the warm client and the host script of the build into folder.
void InstallWarmConverter(TTestProgramFolder& folder);

class TWarmConverter {
public:
    explicit TWarmConverter(TTestProgramFolder& folder);
    // Ends a host that is still running, so that a failed test leaves nothing behind.
    ~TWarmConverter();
    TWarmConverter(const TWarmConverter&) = delete;
    TWarmConverter& operator=(const TWarmConverter&) = delete;

    // The process ids of the conversions the host's children ran.
    std::vector<pid_t> WarmConversions() const;
    // For each of them, the descriptors open in the child when it began to convert ("0 1 2").
    std::vector<std::string> ConversionDescriptors() const;
    // The hosts started so far.
    std::vector<pid_t> Hosts() const;

private:
    std::vector<pid_t> PidsOf(const QString& prefix) const;
    void WriteFakeCalibre();

    QTemporaryDir FRecord;
};
