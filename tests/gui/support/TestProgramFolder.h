#pragma once

#include "core/branding/Branding.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <string>
#include <vector>

// A program folder in a temporary folder, made the program folder for its lifetime: a scrambled
// kolvar.dll with the given title and skin, an icon.ico of three sizes, and Calibre/ with small
// executable scripts in place of the tools. The user's configuration folder (XDG_CONFIG_HOME)
// and the home folder (HOME, which holds the documents folder) point into the temporary folder
// too, so that no test writes to the real ones.
class TTestProgramFolder {
public:
    static constexpr const char* DefaultTitle = "Shelfshift Test";
    static constexpr const char* DefaultVersion = "9.8.7";
    // Loopback, where nothing listens: the update check that showing the main window starts
    // never leaves the machine, and finds nothing to announce.
    static constexpr const char* HomePageLink = "http://127.0.0.1:9/";
    static inline const std::vector<int> IconSizes{16, 32, 48};

    explicit TTestProgramFolder(const std::string& title = DefaultTitle,
                                const std::string& skin = "Zest (internal)");
    ~TTestProgramFolder();
    TTestProgramFolder(const TTestProgramFolder&) = delete;
    TTestProgramFolder& operator=(const TTestProgramFolder&) = delete;

    std::string Path() const;
    std::string FilePath(const std::string& relative) const;
    // The configuration folder that the program sees; it does not exist until someone makes it.
    std::string ConfigHome() const { return FConfigHome; }
    void SetConfigHome(const std::string& folder);

    // Each plain line is scrambled into one line of kolvar.dll.
    void WriteBranding(const std::vector<std::string>& plainLines);
    void WriteFile(const std::string& relative, const QByteArray& bytes);
    void RemoveFile(const std::string& relative);
    // The branding as the program reads it.
    TBranding Branding() const;

private:
    void WriteIcon();
    void WriteTools();

    QTemporaryDir FDir;
    std::string FPreviousProgramFolder;
    QByteArray FPreviousConfigHome;
    bool FHadConfigHome;
    QByteArray FPreviousCacheHome;
    bool FHadCacheHome;
    QByteArray FPreviousHome;
    std::string FConfigHome;
};
