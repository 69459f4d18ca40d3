// Adding files from hostile trees: a file or folder that cannot be read is passed over with a
// line in the file-add log, and the operation goes on with the rest.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Makes this process's file accesses those of an unprivileged user while it lives, so that file
// permissions bind even when the tests run as root.
class TAsUnprivileged {
public:
    TAsUnprivileged() : FWasRoot(geteuid() == 0) {
        if (FWasRoot && (setegid(kNobody) != 0 || seteuid(kNobody) != 0))
            qFatal("cannot become an unprivileged user");
    }
    ~TAsUnprivileged() {
        if (FWasRoot && (seteuid(0) != 0 || setegid(0) != 0))
            qFatal("cannot become root again");
    }
    TAsUnprivileged(const TAsUnprivileged&) = delete;
    TAsUnprivileged& operator=(const TAsUnprivileged&) = delete;

private:
    bool FWasRoot;
};

// Makes a chain of folders below parent whose full path ends up longer than the system's path
// limit; folders are made one by one relative to the one before, which is not limited.
void MakeTooDeepChain(const std::string& parent) {
    const std::string name(200, 'd');
    int at = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = parent;
    while (at >= 0 && path.size() <= PATH_MAX) {
        mkdirat(at, name.c_str(), 0755);
        const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(at);
        at = next;
        path += "/" + name;
    }
    if (at >= 0)
        close(at);
}

} // namespace

class IntakeFaultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    std::set<std::string> Rows() const {
        std::set<std::string> rows;
        for (int i = 0; i < F->Main().FileCount(); ++i)
            rows.insert(F->Main().FilePath(i));
        return rows;
    }
    bool FileAddLogHas(const std::string& text) const {
        const auto log = F->Logs().Lines(lkFileAdd);
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    // Books in twenty sibling folders, named to be listed after the faulty folder "a" where
    // folders are listed in order.
    std::set<std::string> MakeSiblings() {
        std::set<std::string> books;
        for (int i = 0; i < 20; ++i)
            books.insert(F->Make("b" + std::to_string(i) + "/book.epub"));
        return books;
    }
    void SearchTree() {
        F->Dialogs().QueueFolder(F->SourceFolder());
        F->Control<QAction>("A3")->trigger();
    }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        F->Logs();
        F->ShowMain();
    }
    void cleanup() { F.reset(); }

    void unreadableFileIsLoggedAndTheOthersAdded() {
        const std::string first = F->Make("first.epub");
        const std::string locked = F->Make("locked.epub");
        const std::string last = F->Make("last.epub");
        fs::permissions(F->SourceFolder(), fs::perms::all);
        fs::permissions(locked, fs::perms::none);
        {
            const TAsUnprivileged unprivileged;
            F->AddThroughDialog({first, locked, last});
        }
        QCOMPARE(Rows(), (std::set<std::string>{first, last}));
        QVERIFY(F->Dialogs().Messages().empty());
        QVERIFY(FileAddLogHas("Cannot open file \"" + locked + "\". Permission denied"));
    }

    void folderTooDeepIsLoggedAndTheSearchGoesOn() {
        fs::create_directories(F->At("a"));
        MakeTooDeepChain(F->At("a"));
        const std::set<std::string> books = MakeSiblings();
        SearchTree();

        QCOMPARE(Rows(), books);
        QVERIFY(FileAddLogHas("Cannot open folder \"" + F->At("a/ddd")));
        QVERIFY(FileAddLogHas("\". File name too long"));
        QVERIFY(F->Dialogs().Messages().empty());
        // rm goes down relative to each folder, where the temporary folder's removal could not.
        QCOMPARE(std::system(("rm -rf '" + F->At("a") + "'").c_str()), 0);
    }

    // The search lists a folder before it goes into its sub-folders; "z" comes last, and goes
    // once the search has begun with the others.
    void folderRemovedMeanwhileIsLoggedAndTheSearchGoesOn() {
        F->Make("z/gone/book.epub");
        const std::set<std::string> books = MakeSiblings();
        int passes = 0;
        QTimer remover;
        remover.setInterval(0);
        connect(&remover, &QTimer::timeout, &F->Main(), [&] {
            if (++passes == 2) {
                fs::remove_all(F->At("z"));
                remover.stop();
            }
        });
        remover.start();
        SearchTree();

        QCOMPARE(passes, 2);
        QCOMPARE(Rows(), books);
        QVERIFY(
            FileAddLogHas("Cannot open folder \"" + F->At("z") + "\". No such file or directory"));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(IntakeFaultsTest)
#include "IntakeFaults_test.moc"
