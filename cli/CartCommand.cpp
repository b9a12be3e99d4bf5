#include "CartCommand.h"

#include "TipsFile.h"
#include "app/Settings.h"
#include "base/PrintableText.h"
#include "submit/Cart.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

void cartCommand(const CommandContext& context) {
    const Options& options = context.options;
    const Sheet sheet = readTipsFile(options.value(QStringLiteral("tips")));
    if (const std::optional<RepeatedNumber> repeated = firstRepeatedNumber(sheet)) {
        dataError(repeatedNumberText(*repeated));
    }
    int rows = Settings().calcOptions().UpDown8;
    if (options.isSet(QStringLiteral("rows"))) {
        bool ok = false;
        rows = options.value(QStringLiteral("rows")).toInt(&ok);
        if (!ok || rows < 1 || rows > kSheetRows) {
            usageError(QStringLiteral("'--rows' needs a whole number from 1 to 12, not '%1'")
                           .arg(options.value(QStringLiteral("rows"))));
        }
    }
    // Without --service the command asks the service the window is set to.
    const QString service = options.isSet(QStringLiteral("service"))
                                ? options.value(QStringLiteral("service"))
                                : Settings().serviceAddress();

    const CartAnswer answer =
        CartRequest::fetch(service.trimmed(), rows, ProxySetting{QString(), QStringLiteral("0")});

    switch (answer.kind) {
    case CartAnswer::Kind::Failed:
        dataError(answer.error);
    case CartAnswer::Kind::Message:
        // The service's message for the user, and no cart.
        if (context.json) {
            printJson(context, QJsonObject{{QStringLiteral("message"), QString::fromUtf8(answer.page)}});
        } else {
            context.out << printableText(QString::fromUtf8(answer.page));
        }
        context.out.flush();
        dataError(QStringLiteral("the service sent a message instead of a cart address"));
    case CartAnswer::Kind::Base:
        break;
    }
    const QStringList addresses = cartAddresses(answer.base, sheet);
    if (const std::optional<QString> tooLong = cartAddressesTooLong(addresses)) {
        dataError(*tooLong);
    }
    if (!answer.note.isEmpty()) {
        context.err << "kronkugel-cli: " << printableText(answer.note) << '\n';
    }
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("addresses"), QJsonArray::fromStringList(addresses)}});
        return;
    }
    for (const QString& address : addresses) {
        context.out << address << '\n';
    }
}

} // namespace

Command cartCommandInfo() {
    return {
        QStringLiteral("cart"),
        QStringLiteral("Print the cart addresses \"Warenkorb / Cart\" would open for the rows of a tip file"),
        {{QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file with the rows to hand over"), true},
         {QStringLiteral("service"), QStringLiteral("URL"),
          QStringLiteral("the service to ask (the window's setting without it)")},
         {QStringLiteral("rows"), QStringLiteral("N"),
          QStringLiteral("rows to compute, as the tip page's spinner says (the stored value without it)")}},
        cartCommand,
    };
}

} // namespace kk::cli
