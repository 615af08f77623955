#pragma once

#include <QByteArray>
#include <QString>

namespace brevanto::emulator {

struct RecordedRequest;

// What a strict server checks before a script reads a request: the method, and every key of the
// query or the form body in the order the client scripts take them, nothing missing and nothing
// extra, the bare stamp last where the script expects one; a form body ends in one zero byte.
// Empty when the request has the script's shape; otherwise what is wrong with it. Paths that are
// no client script (pictures, unknown ones) always pass.
[[nodiscard]] QString ShapeProblem(const RecordedRequest& request);

} // namespace brevanto::emulator
