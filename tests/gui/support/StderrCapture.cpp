#include "StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

TStderrCapture::TStderrCapture() {
    std::string pattern = "/tmp/shelfshift-stderr-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a file for standard error");
    FPath = pattern;
    std::cerr.flush();
    std::fflush(stderr);
    FSavedFd = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
}

TStderrCapture::~TStderrCapture() {
    Restore();
    unlink(FPath.c_str());
}

std::string TStderrCapture::Text() {
    Restore();
    std::ifstream in(FPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TStderrCapture::Restore() {
    if (FSavedFd < 0)
        return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(FSavedFd, STDERR_FILENO);
    close(FSavedFd);
    FSavedFd = -1;
}
