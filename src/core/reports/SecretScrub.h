#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

struct ClientSettings;

// The secrets a report must never carry: the member's password, the proxy's and the database's.
[[nodiscard]] QStringList ReportSecrets(const ClientSettings& settings);

// The text with every secret masked, also in the forms it travels in (the requests' own form
// encoding, percent-encoded, scrambled in the settings file); a short secret only where it stands
// as a whole value. The value of every password entry of a connection string, query or request
// body ("password=…", "pass=…", "pwd=…") is masked whatever it is.
[[nodiscard]] QString ScrubSecrets(const QString& text, const QStringList& secrets);

// What a masked secret reads as.
[[nodiscard]] QString SecretMask();

} // namespace brevanto
