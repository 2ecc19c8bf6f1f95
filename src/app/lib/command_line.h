// The program's command line: --data-dir, --help, --version and an irc:// or ircs:// link.
#pragma once

#include "app/lib/irc_url.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace parlix::app {

struct CommandLine {
    // The settings folder chosen with --data-dir; none means the default folder.
    std::optional<QString> dataDir;
    // The link to open at start, when one was given and is valid.
    std::optional<IrcUrl> url;
    bool showHelp = false;
    bool showVersion = false;
    // Set when the arguments cannot be used at all (unknown option, missing value); the
    // program prints it with the help text and exits.
    QString error;
    // A link that was given but refused; the program still starts, without opening it.
    QString warning;
    QString helpText;
};

// Reads the arguments, program name first. Needs no QCoreApplication, so it can run before
// the settings are loaded.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace parlix::app
