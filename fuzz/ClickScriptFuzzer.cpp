// A click script and a tip file as outside input: a script comes from the Script folder or from
// the service, a tip file from anywhere. The input is split at its first NUL byte into the script
// and the tip file. Decoding and filling never fail, and a script without a bracket comes back as
// it was.

#include "generate/CalcOptions.h"
#include "submit/ClickScript.h"
#include "submit/ScriptRefresh.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray scriptBytes = split < 0 ? bytes : bytes.left(split);
    const QByteArray tipFile = split < 0 ? QByteArray() : bytes.mid(split + 1);

    const QString script = kk::decodeScriptText(scriptBytes);
    (void)kk::isAcceptableScriptBody(scriptBytes);
    kk::CalcOptions options;
    options.CheckBox1 = (size % 2) != 0;
    const QString filled = kk::fillClickScript(script, tipFile, options, QStringLiteral("/tmp/20160116.vlt"));
    if (!script.contains(QLatin1Char('[')) && filled != script) {
        std::abort();
    }
    return 0;
}
