# Precompiled headers: every source file would otherwise parse Qt and the standard library anew
# (about 135,000 preprocessed lines for a file of the core alone). Four sets, each
# compiled once by the first target named below and reused by the targets of the same kind,
# whose compiler flags agree with it (GCC refuses a header built with other flags, and
# -Winvalid-pch turns that into an error under -Werror, so a mismatch cannot go unnoticed):
#
#   core      Qt Core and Network and the standard library    kronkugel_core: the command line,
#                                                              the service, most benchmarks
#   windows   core, Qt Widgets and Charts                      kronkugel_ui: the program,
#                                                              the language benchmark
#   tests     core and GoogleTest                              kk_test_support: the test programs
#                                                              without windows
#   ui-tests  windows, GoogleTest and Qt Test                  kk_ui_tests
#
# Only headers the sources include anyway are listed; each source still includes what it uses,
# so it also builds without them (cmake -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON).
set(KK_PCH_CORE
    <algorithm> <array> <bit> <chrono> <cmath> <cstdint> <functional> <limits> <memory>
    <optional> <span> <stdexcept> <string> <utility> <variant> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QLocale> <QObject> <QRegularExpression> <QString>
    <QStringList> <QTimer> <QUrl> <QNetworkAccessManager> <QNetworkReply>)
set(KK_PCH_WINDOWS ${KK_PCH_CORE}
    <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QMainWindow> <QMenu>
    <QMessageBox> <QPainter> <QPixmap> <QPlainTextEdit> <QProgressBar> <QPushButton> <QSpinBox>
    <QStyle> <QTabWidget> <QTextEdit> <QToolButton> <QVBoxLayout> <QWidget>
    <QBarSet> <QChart> <QChartView> <QValueAxis>)
set(KK_PCH_TESTS ${KK_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)
set(KK_PCH_UI_TESTS ${KK_PCH_WINDOWS} <QTemporaryDir> <gtest/gtest.h> <QSignalSpy> <QTest>)

# kk_precompile(TARGET SET): TARGET compiles the headers of SET (CORE, WINDOWS, TESTS, UI_TESTS).
function(kk_precompile target set)
    target_precompile_headers(${target} PRIVATE ${KK_PCH_${set}})
endfunction()

# kk_reuse_precompiled(DONOR TARGET...): the targets use the headers DONOR compiled.
function(kk_reuse_precompiled donor)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endforeach()
endfunction()
