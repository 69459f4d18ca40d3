// A console program the runner's tests start as its child. Its arguments are a script of
// commands, run in order:
//   out TEXT     write TEXT (with \r \n \t \b \a \0 \\ escapes) in one write
//   err TEXT     the same on stderr
//   step         wait for SIGUSR1, so that a test decides where the pipe's chunks end
//   exit N       exit with status N
//   die N        die by signal N
//   flood LINES  write LINES flood lines (FloodLine.h) as fast as the pipe takes them
//   grandchild   start a process that inherits the pipe, writes "grandchild PID", waits for
//                SIGUSR1, writes "grandchild done" and exits
//   args ...     write every further argument in hexadecimal, one a line
// Without exit or die, the script ends with status 0.
#include "FloodLine.h"

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void WriteAll(std::string_view text, int fd = STDOUT_FILENO) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0)
            std::_Exit(1);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

char Unescaped(char code) {
    switch (code) {
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'b':
        return '\b';
    case 'a':
        return '\a';
    case '0':
        return '\0';
    default:
        return code;
    }
}

std::string Decoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes += text[i] == '\\' && i + 1 < text.size() ? Unescaped(text[++i]) : text[i];
    return bytes;
}

void WaitForStep() {
    sigset_t step;
    sigemptyset(&step);
    sigaddset(&step, SIGUSR1);
    int signal = 0;
    sigwait(&step, &signal);
}

void Flood(std::size_t lines) {
    std::string block;
    for (std::size_t i = 0; i < lines; ++i) {
        block += FloodLine(i);
        block += '\n';
        if (block.size() >= 65536 || i + 1 == lines) {
            WriteAll(block);
            block.clear();
        }
    }
}

void StartGrandchild() {
    if (::fork() != 0)
        return;
    WriteAll("grandchild " + std::to_string(::getpid()) + "\n");
    WaitForStep();
    WriteAll("grandchild done\n");
    std::_Exit(0);
}

void WriteHex(std::string_view argument) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    for (unsigned char byte : argument) {
        line += digits[byte >> 4];
        line += digits[byte & 15];
    }
    WriteAll(line + "\n");
}

void Die(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    // Blocked from the start, so that a step signal sent early stays pending until waited for.
    sigset_t step;
    sigemptyset(&step);
    sigaddset(&step, SIGUSR1);
    sigprocmask(SIG_BLOCK, &step, nullptr);

    for (int i = 1; i < argc; ++i) {
        const std::string_view command = argv[i];
        const auto operand = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (command == "out")
            WriteAll(Decoded(operand()));
        else if (command == "err")
            WriteAll(Decoded(operand()), STDERR_FILENO);
        else if (command == "step")
            WaitForStep();
        else if (command == "exit")
            std::_Exit(std::atoi(operand()));
        else if (command == "die")
            Die(std::atoi(operand()));
        else if (command == "flood")
            Flood(std::strtoul(operand(), nullptr, 10));
        else if (command == "grandchild")
            StartGrandchild();
        else if (command == "args") {
            for (++i; i < argc; ++i)
                WriteHex(argv[i]);
        } else {
            std::fprintf(stderr, "console_child: unknown command %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
