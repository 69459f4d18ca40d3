// A program that starts a child through the runner and is then killed by the test, as a user's
// program may be: runner_host FOLDER. The child starts a process of its own in its group; the
// host writes the child's number to FOLDER/child and then waits to be killed. The child writes
// its helper's number to FOLDER/helper.
#include "QueueDispatcher.h"
#include "core/process/ConsoleProcess.h"

#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    TQueueDispatcher dispatcher;
    TConsoleProcess runner(dispatcher);
    runner.SetApplicationName("/bin/sh");
    runner.SetArguments(
        {"-c", "sleep 300 & echo $! > \"$0/helper.tmp\"; mv \"$0/helper.tmp\" \"$0/helper\"; wait",
         folder});
    runner.Run();
    {
        std::ofstream child(folder + "/child.tmp");
        child << runner.ProcessId() << "\n";
    }
    ::rename((folder + "/child.tmp").c_str(), (folder + "/child").c_str());
    for (;;)
        ::pause();
}
