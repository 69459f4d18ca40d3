/*
 * Checks where the Calibre tools are looked for under a program folder and which startup tools are
 * missing. It also checks WarmToolsMismatch, which decides whether ebook-convert and calibre-debug
 * are launchers of one Calibre installation. TLayout builds a temporary tree with a program folder
 * and a fake system root beside it, and each table case writes Debian-style launchers or links
 * into that tree before the check. An empty optional means the tools belong together, and
 * otherwise the message gives the reason, matched here by a fragment.
 */
#include "TempDir.h"
#include "core/engine/CalibreTools.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// Every tool lives in the Calibre subfolder of the given folder.
TEST(CalibreTools, PathsAndMissingStartupTools) {
    TTempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_EQ(ConverterPath(folder), folder + "/Calibre/ebook-convert");
    EXPECT_EQ(MetaToolPath(folder), folder + "/Calibre/ebook-meta");
    EXPECT_EQ(ViewerPath(folder), folder + "/Calibre/ebook-viewer");
    EXPECT_EQ(CalibreDebugPath(folder), folder + "/Calibre/calibre-debug");

    // ebook-meta and calibre-debug are not in the first list, so only ebook-convert and
    // ebook-viewer are reported. A file without its execute bit counts as present, and the
    // directory at ebook-meta's path changes nothing.
    EXPECT_EQ(MissingStartupTools(folder),
              (std::vector<std::string>{ConverterPath(folder), ViewerPath(folder)}));
    dir.WriteFile("Calibre/ebook-convert", "#!/bin/sh\n");
    EXPECT_EQ(MissingStartupTools(folder), (std::vector<std::string>{ViewerPath(folder)}));
    dir.WriteFile("Calibre/ebook-viewer", "#!/bin/sh\n");
    std::filesystem::create_directories(dir.Path() / "Calibre/ebook-meta");
    EXPECT_TRUE(MissingStartupTools(folder).empty());
}

// A link whose target does not exist is reported missing, so presence follows the link. An empty
// viewer file still counts as present.
TEST(CalibreTools, DanglingLinkCountsAsMissing) {
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Calibre");
    std::filesystem::create_symlink("/nonexistent/ebook-convert",
                                    dir.Path() / "Calibre/ebook-convert");
    dir.WriteFile("Calibre/ebook-viewer", "");
    EXPECT_EQ(MissingStartupTools(dir.Path().string()),
              (std::vector<std::string>{ConverterPath(dir.Path().string())}));
}

namespace {

namespace fs = std::filesystem;

// Debian 12's launcher of every Calibre tool (calibre 6.13), as /usr/bin holds it; only the
// interpreter, the library folder and the entry point vary here.
std::string DebianLauncher(const std::string& entry,
                           const std::string& library = "/usr/lib/calibre",
                           const std::string& python = "/usr/bin/python3.11") {
    // Builds the launcher text from the shebang interpreter, the default of CALIBRE_PYTHON_PATH
    // and the imported entry module. In the cases below the first two tell installations apart and
    // the third tells the tool.
    return "#! " + python +
           "\n"
           "\n"
           "\"\"\"\n"
           "This is the standard runscript for all of calibre's tools.\n"
           "Do not modify it unless you know what you are doing.\n"
           "\"\"\"\n"
           "\n"
           "import sys, os\n"
           "\n"
           "path = os.environ.get('CALIBRE_PYTHON_PATH', '" +
           library +
           "')\n"
           "if path not in sys.path:\n"
           "    sys.path.insert(0, path)\n"
           "\n"
           "sys.resources_location = os.environ.get('CALIBRE_RESOURCES_PATH', "
           "'/usr/share/calibre')\n"
           "sys.extensions_location = os.environ.get('CALIBRE_EXTENSIONS_PATH', "
           "'/usr/lib/calibre/calibre/plugins')\n"
           "sys.executables_location = os.environ.get('CALIBRE_EXECUTABLES_PATH', '/usr/bin')\n"
           "sys.system_plugins_location = None\n"
           "\n"
           "\n"
           "from " +
           entry +
           " import main\n"
           "sys.exit(main())\n";
}

// Entry modules of the two launchers: the converter's command-line module and calibre-debug's.
const std::string Convert = "calibre.ebooks.conversion.cli";
const std::string Debug = "calibre.debug";

// A program folder whose Calibre/ tools are set up by each case, and an installation of Calibre
// in usr/bin beside it.
struct TLayout {
    // Dir holds both the program folder and the fake root, so links from program/Calibre into
    // usr/bin stay inside the temporary tree.
    TTempDir Dir;
    std::string Program() const { return (Dir.Path() / "program").string(); }
    std::string Converter() const { return ConverterPath(Program()); }
    std::string CalibreDebug() const { return CalibreDebugPath(Program()); }
    // Writes a file under Dir and adds the owner execute bit to its permissions. It returns the
    // path so the file can serve as a link target.
    fs::path Write(const std::string& relative, const std::string& text) const {
        const fs::path path = Dir.WriteFile(relative, text);
        fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        return path;
    }
    // Makes a symbolic link at a path relative to Dir, creating its parent folders first. The
    // target is stored as given.
    void Link(const fs::path& target, const std::string& link) const {
        fs::create_directories((Dir.Path() / link).parent_path());
        fs::create_symlink(target, Dir.Path() / link);
    }
    // Debian's own: both tools links into /usr/bin of one installation.
    void Installed() const {
        // Both links point into one usr/bin, and the two launchers differ only in their entry
        // module.
        Link(Write("usr/bin/ebook-convert", DebianLauncher(Convert)),
             "program/Calibre/ebook-convert");
        Link(Write("usr/bin/calibre-debug", DebianLauncher(Debug)),
             "program/Calibre/calibre-debug");
    }
};

// Make builds a case's layout, and Reason is searched for as a substring of the message.
struct TWarmToolsCase {
    const char* Name;
    std::function<void(const TLayout&)> Make;
    // Empty when the tools belong together; else a piece of the reason.
    std::string Reason;
};

class WarmToolsTable : public ::testing::TestWithParam<TWarmToolsCase> {};

} // namespace

TEST_P(WarmToolsTable, BothToolsMustBeLaunchersOfOneCalibre) {
    // A fresh temporary tree for each case, so links and files from one case never reach another.
    const TLayout layout;
    GetParam().Make(layout);
    const std::optional<std::string> mismatch =
        WarmToolsMismatch(layout.Converter(), layout.CalibreDebug());
    if (GetParam().Reason.empty()) {
        EXPECT_EQ(mismatch, std::nullopt);
    } else {
        // ASSERT first, because dereferencing an empty optional for the search would be undefined.
        ASSERT_TRUE(mismatch.has_value());
        EXPECT_NE(mismatch->find(GetParam().Reason), std::string::npos) << *mismatch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WarmToolsTable,
    ::testing::Values(
        TWarmToolsCase{"DebianLinks", [](const TLayout& l) { l.Installed(); }, ""},
        TWarmToolsCase{"LaunchersInTheProgramFolder",
                       [](const TLayout& l) {
                           // Launchers copied into the program folder itself, not linked, also
                           // match.
                           l.Write("program/Calibre/ebook-convert", DebianLauncher(Convert));
                           l.Write("program/Calibre/calibre-debug", DebianLauncher(Debug));
                       },
                       ""},
        TWarmToolsCase{"LinkToALink",
                       [](const TLayout& l) {
                           // Links are followed through a chain. The converter reaches usr/bin by
                           // way of etc/alternatives and still matches calibre-debug there.
                           l.Link(l.Write("usr/bin/calibre-debug", DebianLauncher(Debug)),
                                  "program/Calibre/calibre-debug");
                           l.Link(l.Write("usr/bin/ebook-convert", DebianLauncher(Convert)),
                                  "etc/alternatives/ebook-convert");
                           l.Link(l.Dir.Path() / "etc/alternatives/ebook-convert",
                                  "program/Calibre/ebook-convert");
                       },
                       ""},
        TWarmToolsCase{"WrapperScript",
                       [](const TLayout& l) {
                           l.Link(l.Write("usr/bin/calibre-debug", DebianLauncher(Debug)),
                                  "program/Calibre/calibre-debug");
                           // A shell wrapper that execs the real launcher is rejected as
                           // ebook-convert, even though the real launcher sits beside
                           // calibre-debug.
                           l.Write("usr/bin/real-ebook-convert", DebianLauncher(Convert));
                           l.Link(l.Write("usr/bin/ebook-convert",
                                          "#!/bin/sh\nexec \"$(dirname \"$0\")/real-ebook-convert\""
                                          " --output-profile kindle \"$@\"\n"),
                                  "program/Calibre/ebook-convert");
                       },
                       "is not Calibre's own ebook-convert"},
        TWarmToolsCase{"ConverterOfAnotherInstallation",
                       [](const TLayout& l) {
                           l.Link(l.Write("usr/bin/calibre-debug", DebianLauncher(Debug)),
                                  "program/Calibre/calibre-debug");
                           // The converter resolves to opt/calibre, a different folder from
                           // calibre-debug's, and has another library default.
                           l.Link(l.Write("opt/calibre/ebook-convert",
                                          DebianLauncher(Convert, "/opt/calibre/lib")),
                                  "program/Calibre/ebook-convert");
                       },
                       "are not tools of one Calibre"},
        TWarmToolsCase{"CalibreDebugOfAnotherInstallation",
                       [](const TLayout& l) {
                           l.Link(l.Write("usr/bin/ebook-convert", DebianLauncher(Convert)),
                                  "program/Calibre/ebook-convert");
                           // The launcher texts agree, but the resolved files sit in usr/bin and
                           // usr/local/bin, which alone gives the "not tools of one Calibre"
                           // reason.
                           l.Link(l.Write("usr/local/bin/calibre-debug", DebianLauncher(Debug)),
                                  "program/Calibre/calibre-debug");
                       },
                       "are not tools of one Calibre"},
        TWarmToolsCase{"AnotherLibraryInTheSameFolder",
                       [](const TLayout& l) {
                           // Both files sit in one folder, so the differing library default gives
                           // the other message, about different installations.
                           l.Write("program/Calibre/ebook-convert",
                                   DebianLauncher(Convert, "/usr/lib/calibre-5"));
                           l.Write("program/Calibre/calibre-debug", DebianLauncher(Debug));
                       },
                       "start different installations of Calibre"},
        TWarmToolsCase{"AnotherPython",
                       [](const TLayout& l) {
                           // Only the shebang interpreter differs, and that too counts as another
                           // installation.
                           l.Write(
                               "program/Calibre/ebook-convert",
                               DebianLauncher(Convert, "/usr/lib/calibre", "/usr/bin/python3.12"));
                           l.Write("program/Calibre/calibre-debug", DebianLauncher(Debug));
                       },
                       "start different installations of Calibre"},
        TWarmToolsCase{"CalibreDebugNotCalibres",
                       [](const TLayout& l) {
                           l.Write("program/Calibre/ebook-convert", DebianLauncher(Convert));
                           // A script that is not a Calibre launcher is rejected as calibre-debug.
                           l.Write("program/Calibre/calibre-debug",
                                   "#!/bin/sh\nexec python3 \"$@\"\n");
                       },
                       "is not Calibre's own calibre-debug"},
        TWarmToolsCase{"ConverterMissing",
                       [](const TLayout& l) {
                           l.Installed();
                           // Removing the target leaves program/Calibre/ebook-convert as a
                           // dangling link, which is reported as missing.
                           fs::remove(l.Dir.Path() / "usr/bin/ebook-convert");
                       },
                       "ebook-convert is missing"},
        TWarmToolsCase{"CalibreDebugMissing",
                       [](const TLayout& l) {
                           // calibre-debug is never created, so only the converter exists.
                           l.Write("program/Calibre/ebook-convert", DebianLauncher(Convert));
                       },
                       "calibre-debug is missing"}),
    [](const ::testing::TestParamInfo<TWarmToolsCase>& param) { return param.param.Name; });

// The Calibre of this machine, as the build links it into the program folder.
TEST(CalibreTools, InstalledCalibreIsOneCalibre) {
    // Runs only where a real Calibre sits in /usr/bin, and links to it the way Installed does in
    // the fake tree.
    if (!fs::exists("/usr/bin/calibre-debug") || !fs::exists("/usr/bin/ebook-convert"))
        GTEST_SKIP() << "Calibre is not installed in /usr/bin";
    TLayout layout;
    layout.Link("/usr/bin/ebook-convert", "program/Calibre/ebook-convert");
    layout.Link("/usr/bin/calibre-debug", "program/Calibre/calibre-debug");
    EXPECT_EQ(WarmToolsMismatch(layout.Converter(), layout.CalibreDebug()), std::nullopt);
}
