#include "Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler g_qtMessages = nullptr;

// Outside a desktop session the GUI's start notes that the session has no runtime folder: of no
// concern to a PDF, and no line of the command's own output.
void quietGuiMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    g_qtMessages(type, context, message);
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Only printing paints text, and fonts need the graphical application object. It runs on the
    // offscreen platform: a PDF needs no display, and no other command loads the GUI at all.
    std::unique_ptr<QCoreApplication> app;
    if (kk::cli::needsGuiApplication(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_qtMessages = qInstallMessageHandler(quietGuiMessages);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return kk::cli::run(QCoreApplication::arguments().mid(1), out, err);
}
