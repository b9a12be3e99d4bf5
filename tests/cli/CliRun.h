#pragma once

#include "Commands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace kk::test {

/// What one run of kronkugel-cli in-process gave: its exit status and both output streams.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& arguments) {
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = kk::cli::run(arguments, out, err);
    return result;
}

} // namespace kk::test
