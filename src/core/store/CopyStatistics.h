#pragma once

#include "core/app/AboutLines.h"

#include <QString>

namespace brevanto {

class TCDM;

// The figures of the local copy the about box shows. Reads only; nothing here commits.
class CopyStatistics final {
public:
    explicit CopyStatistics(TCDM& cdm);

    // The member's own count only for a login that is not empty.
    [[nodiscard]] CopyFigures Read(const QString& login);

private:
    TCDM& cdm_;
};

} // namespace brevanto
