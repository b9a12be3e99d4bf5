#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kk {

/// The web address in `text` when it is an absolute http or https address with a host; no value
/// otherwise. Link captions can come from language files, so a caption must never be able to name
/// a local file, a program or another scheme.
std::optional<QUrl> webAddress(const QString& text);

} // namespace kk
