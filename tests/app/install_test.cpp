// The installed tree: `cmake --install` of this build into a temporary prefix holds the program,
// its desktop entry, every icon and the software-centre description, and both files validate.
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <filesystem>

namespace parlix::app {
namespace {

// Each test works on a fresh install of its own: SetUp has cmake install the build under a
// temporary prefix, and the tests then examine that tree from outside, by starting the installed
// program, running the desktop validators and reading files back. All processes go through
// RunTool, which folds start, wait and output into one ToolRun. The application id builds the
// paths of the desktop entry and the description and is also compared with the description's
// contents, so file names and contents have to agree.
const QString kApplicationId = QStringLiteral("org.parlix.Parlix");

// The defaults describe a program that never ran; -1 keeps that apart from a successful exit code
// of 0.
struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Error output lands in the same text, so a check for empty output also catches warnings
    // written to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    run.started = process.waitForStarted(5000);
    // The exit code stays -1 when the program does not start, runs longer than 60 seconds or
    // crashes, so comparing with 0 covers all three. The output then holds whatever arrived until
    // that point.
    if (run.started && process.waitForFinished(60000)) {
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// What the description says about the installed program, read from its XML.
struct Metainfo {
    QString id;
    QString launchable;
    QString releaseVersion;
};

// A file that cannot be opened gives empty fields, and broken XML ends the loop with the fields
// read so far, because atEnd() is also true after a parse error. The caller notices either through
// its comparisons.
Metainfo ReadMetainfo(const QString& path)
{
    QFile file(path);
    Metainfo info;
    if (!file.open(QIODevice::ReadOnly)) {
        return info;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // Elements are matched by name at any depth. A later id or launchable replaces an earlier
        // one, while for release the first version found is kept.
        if (xml.name() == u"id") {
            info.id = xml.readElementText();
        } else if (xml.name() == u"launchable") {
            info.launchable = xml.readElementText();
        } else if (xml.name() == u"release" && info.releaseVersion.isEmpty()) {
            // The newest release comes first.
            info.releaseVersion = xml.attributes().value(QLatin1StringView("version")).toString();
        }
    }
    return info;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ToolRun install = RunTool(QStringLiteral(PARLIX_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(PARLIX_BUILD_ROOT),
                                     QStringLiteral("--prefix"), Prefix()});
        // A fatal failure here makes the framework skip the test body, so no test looks at a
        // half-installed tree.
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    QString Prefix() const { return QString::fromStdString(m_prefix.Path().string()); }
    QString Installed(const QString& relative) const { return Prefix() + QLatin1Char('/') + relative; }
    QString DesktopEntry() const { return Installed(QStringLiteral("share/applications/%1.desktop").arg(kApplicationId)); }
    QString MetainfoFile() const { return Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kApplicationId)); }

private:
    test::TempDir m_prefix;
};

TEST_F(InstalledTree, HoldsTheProgramAndEveryIcon)
{
    const ToolRun version = RunTool(Installed(QStringLiteral("bin/parlix")), {QStringLiteral("--version")});
    ASSERT_TRUE(version.started) << "the installed program does not start";
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith(QStringLiteral("Parlix "))) << version.output.toStdString();

    const QDir sourceIcons(QStringLiteral(PARLIX_SOURCE_ROOT "/share/icons"));
    int icons = 0;
    // Each source icon must appear under the same relative path in the prefix:
    // hicolor/scalable/apps/parlix.svg is looked for at
    // share/icons/hicolor/scalable/apps/parlix.svg.
    for (QDirIterator it(sourceIcons.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++icons) {
        const QString relative = sourceIcons.relativeFilePath(it.next());
        EXPECT_TRUE(QFile::exists(Installed(QStringLiteral("share/icons/") + relative))) << relative.toStdString();
    }
    // With an empty or misplaced source folder the loop would check nothing and still pass.
    EXPECT_GT(icons, 0);
    EXPECT_TRUE(QFile::exists(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/parlix.svg"))));
}

TEST_F(InstalledTree, DesktopEntryIsValidAndHandlesIrcLinks)
{
    const ToolRun validate = RunTool(QStringLiteral("desktop-file-validate"), {DesktopEntry()});
    ASSERT_TRUE(validate.started) << "desktop-file-validate is missing (package desktop-file-utils, scripts/setup)";
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.isEmpty()) << "warnings: " << validate.output.toStdString();

    QFile file(DesktopEntry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The line breaks on both sides pin the whole line, so a longer value or a key that merely
    // ends in the same letters does not match.
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/irc;x-scheme-handler/ircs;\n"));
    EXPECT_TRUE(text.contains("\nExec=parlix %u\n")) << "the link is passed as one argument";
    EXPECT_TRUE(text.contains("\nIcon=parlix\n"));
}

TEST_F(InstalledTree, MetainfoIsValidAndDescribesThisProgram)
{
    // The whole tree, so the launchable must name an installed desktop entry.
    const ToolRun validate = RunTool(QStringLiteral("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                                                                  QStringLiteral("--no-color"), Prefix()});
    ASSERT_TRUE(validate.started) << "appstreamcli is missing (package appstream, scripts/setup)";
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.contains(kApplicationId + QStringLiteral(".metainfo.xml"))) << "the tree was not read";

    const Metainfo info = ReadMetainfo(MetainfoFile());
    EXPECT_EQ(info.id.toStdString(), kApplicationId.toStdString());
    EXPECT_EQ(info.launchable.toStdString(), kApplicationId.toStdString() + ".desktop");

    const ToolRun version = RunTool(Installed(QStringLiteral("bin/parlix")), {QStringLiteral("--version")});
    // Trimming removes the line end: "Parlix 1.2\n" matches a release of "1.2". A description
    // without a release fails too, since the expected text then ends in a blank that trimming
    // never leaves.
    EXPECT_EQ(version.output.trimmed().toStdString(), "Parlix " + info.releaseVersion.toStdString())
        << "the newest release listed is the version the program reports";
}

}  // namespace
}  // namespace parlix::app
