// Reads the command line with QCommandLineParser into the few choices the program offers.
#include "app/lib/command_line.h"

#include <QCommandLineParser>

namespace parlix::app {

// Turns the arguments into a CommandLine and leaves printing and exiting to the caller. The
// options are declared first, then the help text is rendered, the arguments are parsed, and the
// option values and the link are read. A failed parse returns early with just the error and the
// help text filled in.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Parlix, an IRC client."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the settings file in <dir> instead of the default folder."),
                                     QStringLiteral("dir"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(dataDir);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("link"),
                                 QStringLiteral("An irc:// or ircs:// link to connect to at start, "
                                                "e.g. ircs://irc.example.net/#channel"),
                                 QStringLiteral("[link]"));

    // The help text is stored before parsing, because the early return on a parse error hands it
    // back too.
    CommandLine result;
    // Without a QCoreApplication the parser does not know the program's name.
    result.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("parlix"));
    // parse() reports a failure by its result, whereas process() would print the message and end
    // the program itself.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    result.showHelp = parser.isSet(help);
    result.showVersion = parser.isSet(version);
    if (parser.isSet(dataDir)) {
        result.dataDir = parser.value(dataDir);
        // An empty value, as in "--data-dir=", gets through the parser and is caught here.
        if (result.dataDir->isEmpty()) {
            result.error = QStringLiteral("--data-dir needs a folder.");
        }
    }
    const QStringList links = parser.positionalArguments();
    // Two or more links are an error and none of them is parsed; a single unusable link only gives
    // a warning and leaves url empty.
    if (links.size() > 1) {
        result.error = QStringLiteral("Only one link can be opened at start.");
    } else if (links.size() == 1) {
        result.url = ParseIrcUrl(links.first().toStdString());
        if (!result.url) {
            result.warning = QStringLiteral("Not a usable irc:// or ircs:// link: %1").arg(links.first());
        }
    }
    return result;
}

}  // namespace parlix::app
