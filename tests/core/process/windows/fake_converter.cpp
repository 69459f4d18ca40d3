// A console program the runner's Windows tests start as its child, in place of a converter. Its
// arguments are a script of commands, run in order:
//   out TEXT     write TEXT (with \r \n \t \\ escapes) to standard output in one write
//   err TEXT     the same on standard error
//   exit N       exit with code N
//   crash        die of an access violation
//   flood LINES  write LINES flood lines (FloodLine.h) as fast as the pipe takes them
//   hang         wait for ever
//   grandchild   start a copy of itself that shares the output, writes "grandchild PID" and
//                hangs; returns once that line is written
//   args ...     write every further argument's UTF-8 bytes in hexadecimal, one a line
#include "../FloodLine.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

void WriteAll(std::string_view text, DWORD stream = STD_OUTPUT_HANDLE) {
    const HANDLE out = ::GetStdHandle(stream);
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            ::ExitProcess(1);
        text.remove_prefix(written);
    }
}

std::string Decoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char code = text[++i];
        bytes += code == 'r' ? '\r' : code == 'n' ? '\n' : code == 't' ? '\t' : code;
    }
    return bytes;
}

std::string Utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminating zero
    return bytes;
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
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" announce hang";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The standard handles are inherited as they are: the grandchild holds the runner's pipe.
    if (!::CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &started))
        ::ExitProcess(2);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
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

} // namespace

int wmain(int argc, wchar_t** wargv) {
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i)
        argv.push_back(Utf8(wargv[i]));
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string_view command = argv[i];
        const auto operand = [&] { return i + 1 < argv.size() ? argv[++i] : std::string(); };
        if (command == "out")
            WriteAll(Decoded(operand()));
        else if (command == "err")
            WriteAll(Decoded(operand()), STD_ERROR_HANDLE);
        else if (command == "exit")
            ::ExitProcess(static_cast<UINT>(std::atoi(operand().c_str())));
        else if (command == "crash") {
            // No error box, nor Wine's debugger: the process just ends with the exception's code.
            ::SetErrorMode(SEM_NOGPFAULTERRORBOX);
            ::RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        } else if (command == "flood")
            Flood(std::strtoul(operand().c_str(), nullptr, 10));
        else if (command == "hang")
            ::Sleep(INFINITE);
        else if (command == "grandchild")
            StartGrandchild();
        else if (command == "announce")
            WriteAll("grandchild " + std::to_string(::GetCurrentProcessId()) + "\n");
        else if (command == "args") {
            for (++i; i < argv.size(); ++i)
                WriteHex(argv[i]);
        } else {
            WriteAll("fake_converter: unknown command " + argv[i] + "\n", STD_ERROR_HANDLE);
            return 2;
        }
    }
    return 0;
}
