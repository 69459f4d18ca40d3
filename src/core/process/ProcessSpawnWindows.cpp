/*
 * Starts a console child on Windows with stdout and stderr on one overlapped named pipe, stdin on
 * an anonymous pipe that is never written, and a job that kills its members when its last handle
 * closes. The child is created suspended, with inheritance limited to its own pipe ends, and is
 * resumed only after it joins the job. The job handle then goes to AdoptChildJob under the child's
 * id, and KillProcessGroup terminates that job; the process handle serves as the child's PidFd.
 */
#include "ArgumentQuoting.h"
#include "ChildJobsWindows.h"
#include "ProcessSpawn.h"
#include "core/util/WideText.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace {

// The size requested for the inbound buffer; the outbound size is 0 because bytes flow only from
// the child to us.
constexpr DWORD kPipeBufferSize = 64 * 1024;

[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
}

TUniqueFd Owned(HANDLE handle) {
    return TUniqueFd(::HandleToLong(handle));
}

HANDLE Raw(const TUniqueFd& handle) {
    return ::LongToHandle(handle.Get());
}

struct TPipe {
    TUniqueFd Read;
    TUniqueFd Write;
};

// The output pipe: a named pipe, because only those read with overlapped I/O, which lets the
// reader wait for output, the child's end and the runner's detach at once. The child's end is
// inheritable, ours is not.
TPipe MakeOutputPipe() {
    // The process id and this counter give every call its own name, and
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail rather than join a pipe that already has
    // the name.
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\shelfshift-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++);
    TPipe pipe;
    pipe.Read = Owned(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, kPipeBufferSize, 0,
        nullptr));
    // CreateNamedPipeW reports failure with INVALID_HANDLE_VALUE, not a null handle.
    if (Raw(pipe.Read) == INVALID_HANDLE_VALUE)
        ThrowLastError();
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // Opening the client end by name connects it to the single instance before the child exists.
    pipe.Write = Owned(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (Raw(pipe.Write) == INVALID_HANDLE_VALUE)
        ThrowLastError();
    return pipe;
}

// The child's standard input: never written, held open until the child ends.
TPipe MakeInputPipe() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherited, 0))
        ThrowLastError();
    // CreatePipe makes both ends inheritable; our write end is then made non-inheritable so that
    // no child started with inheritance holds the pipe open.
    TPipe pipe{Owned(read), Owned(write)};
    ::SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

// A job that ends everything in it when its last handle closes, the program's death included.
TUniqueFd MakeKillingJob() {
    TUniqueFd job = Owned(::CreateJobObjectW(nullptr, nullptr));
    // CreateJobObjectW reports failure with a null handle, so 0 is checked as well as IsOpen.
    if (!job.IsOpen() || job.Get() == 0)
        ThrowLastError();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(Raw(job), JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits))
        ThrowLastError();
    return job;
}

// Only the child's own ends of the pipes are inherited, not whatever else of the program's
// happens to be inheritable at the moment.
class TInheritedHandles {
public:
    // The handles are copied into a member because the attribute list keeps a pointer to the array
    // until the list is deleted.
    explicit TInheritedHandles(std::initializer_list<HANDLE> handles) : FHandles(handles) {
        // The first call only reports the size the list needs; it fails by design, so its result
        // is ignored.
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        FBuffer.resize(size);
        FList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FBuffer.data());
        if (!::InitializeProcThreadAttributeList(FList, 1, 0, &size))
            ThrowLastError();
        // If the update fails, the constructor throws and the destructor never runs, so the list
        // is deleted here before throwing.
        if (!::UpdateProcThreadAttribute(FList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         FHandles.data(), FHandles.size() * sizeof(HANDLE), nullptr,
                                         nullptr)) {
            ::DeleteProcThreadAttributeList(FList);
            ThrowLastError();
        }
    }
    ~TInheritedHandles() { ::DeleteProcThreadAttributeList(FList); }
    TInheritedHandles(const TInheritedHandles&) = delete;
    TInheritedHandles& operator=(const TInheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST List() const { return FList; }

private:
    std::vector<HANDLE> FHandles;
    std::vector<char> FBuffer;
    LPPROC_THREAD_ATTRIBUTE_LIST FList = nullptr;
};

} // namespace

TSpawnedChild SpawnConsoleChild(const std::string& program,
                                const std::vector<std::string>& arguments) {
    TPipe output = MakeOutputPipe();
    TPipe input = MakeInputPipe();
    TUniqueFd job = MakeKillingJob();

    const TInheritedHandles inherited{Raw(input.Read), Raw(output.Write)};
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = Raw(input.Read);
    startup.StartupInfo.hStdOutput = Raw(output.Write);
    startup.StartupInfo.hStdError = Raw(output.Write);
    startup.lpAttributeList = inherited.List();

    const std::wstring application = WideText(program);
    // A mutable copy, since CreateProcessW may write into the command-line buffer.
    std::wstring commandLine = WideText(QuotedCommandLine(program, arguments));
    PROCESS_INFORMATION started{};
    // Suspended until it is in its job, so that nothing it starts can escape the job.
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | CREATE_SUSPENDED | IDLE_PRIORITY_CLASS |
                              EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                          nullptr, nullptr, &startup.StartupInfo, &started))
        ThrowLastError();
    // Both handles are owned at once so that a throw below closes them.
    TUniqueFd process = Owned(started.hProcess);
    const TUniqueFd thread = Owned(started.hThread);
    // If joining the job fails, the suspended child is terminated before it can run anything.
    if (!::AssignProcessToJobObject(Raw(job), started.hProcess)) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(started.hProcess, 1);
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    ::ResumeThread(started.hThread);

    TSpawnedChild child;
    child.Pid = static_cast<pid_t>(started.dwProcessId);
    AdoptChildJob(child.Pid, Raw(job));
    // The job now belongs to the map; closing this handle as well would kill the child at once.
    job.Release();
    child.PidFd = std::move(process);
    child.Output = std::move(output.Read);
    child.Input = std::move(input.Write);
    return child;
}

// False when no job is recorded for this id or its job holds no live process.
bool KillProcessGroup(pid_t group) {
    return TerminateChildJob(group);
}
