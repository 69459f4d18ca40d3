#include "WarmConverter.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <stdexcept>

namespace {

void Write(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup);
}

void CopyFromBuild(const char* name, const std::string& target) {
    const QString built = qEnvironmentVariable("SHELFSHIFT_TEST_APP_DIR") + "/" + name;
    QFile::remove(QString::fromStdString(target));
    if (!QFile::copy(built, QString::fromStdString(target)))
        throw std::runtime_error("cannot copy " + built.toStdString());
}

} // namespace

void InstallWarmConverter(TTestProgramFolder& folder) {
    CopyFromBuild("shelfshift-warm-client", folder.FilePath("shelfshift-warm-client"));
    CopyFromBuild("warm_host.py", folder.FilePath("warm_host.py"));
}

TWarmConverter::TWarmConverter(TTestProgramFolder& folder) {
    if (!FRecord.isValid() || FRecord.path().contains('\''))
        throw std::runtime_error("cannot create a record folder for the warm converter");
    InstallWarmConverter(folder);
    WriteFakeCalibre();
    // A launcher of the same kind as the fake converter, beside it: the two pass for one Calibre.
    const QByteArray debug = "#!/bin/sh\n"
                             "# stand-in for calibre.debug\n"
                             ": > '" +
                             FRecord.path().toUtf8() +
                             "/host.'$$\n"
                             "shift\n"
                             "PYTHONPATH='" +
                             FRecord.path().toUtf8() + "/python' exec python3 \"$@\"\n";
    Write(QString::fromStdString(folder.FilePath("Calibre/calibre-debug")), debug, true);
}

TWarmConverter::~TWarmConverter() {
    for (pid_t host : Hosts())
        ::kill(host, SIGKILL);
}

// The stand-in: a conversion becomes the fake converter script, in the host's child.
void TWarmConverter::WriteFakeCalibre() {
    const QString python = FRecord.path() + "/python/calibre";
    for (const char* package : {"", "/ebooks", "/ebooks/conversion", "/customize"})
        Write(python + package + "/__init__.py", "");
    Write(python + "/customize/ui.py", "def input_format_plugins():\n    return []\n\n\n"
                                       "def output_format_plugins():\n    return []\n");
    // The record of a conversion lists the descriptors open in the child as it starts
    // converting (the listing's own is closed by then).
    Write(python + "/ebooks/conversion/cli.py",
          "import os\n\n\n"
          "def main(args):\n"
          "    fds = [fd for fd in map(int, os.listdir('/proc/self/fd')) if is_open(fd)]\n"
          "    record = '" +
              FRecord.path().toUtf8() +
              "/%s.%d'\n"
              "    with open(record % ('.warm', os.getpid()), 'w') as f:\n"
              "        f.write(' '.join(map(str, sorted(fds))))\n"
              "    os.rename(record % ('.warm', os.getpid()), record % ('warm', os.getpid()))\n"
              "    os.execv(args[0], args)\n\n\n"
              "def is_open(fd):\n"
              "    try:\n"
              "        os.fstat(fd)\n"
              "        return True\n"
              "    except OSError:\n"
              "        return False\n");
}

std::vector<pid_t> TWarmConverter::PidsOf(const QString& prefix) const {
    std::vector<pid_t> pids;
    for (const QString& name : QDir(FRecord.path()).entryList({prefix + ".*"}, QDir::Files))
        pids.push_back(name.section('.', 1).toInt());
    return pids;
}

std::vector<pid_t> TWarmConverter::WarmConversions() const {
    return PidsOf("warm");
}

std::vector<std::string> TWarmConverter::ConversionDescriptors() const {
    std::vector<std::string> lists;
    for (const QString& name : QDir(FRecord.path()).entryList({"warm.*"}, QDir::Files)) {
        QFile file(FRecord.filePath(name));
        lists.push_back(file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "?");
    }
    return lists;
}

std::vector<pid_t> TWarmConverter::Hosts() const {
    return PidsOf("host");
}
