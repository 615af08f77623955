#pragma once

namespace brevanto {

class TCDM;

// Whether the database holds a table of that (upper-case) name.
[[nodiscard]] bool HasTable(TCDM& cdm, const char* name);

} // namespace brevanto
