#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace brevanto {

// The return addresses of the stack at one moment, taken where an error is raised so that
// the history survives the unwinding. Holds raw addresses only; ResolveCallStack names them.
class CallStack final {
public:
    // The current stack, without this function's own frame.
    [[nodiscard]] static CallStack Capture();

    [[nodiscard]] const std::vector<std::uintptr_t>& Addresses() const { return addresses_; }
    [[nodiscard]] bool Empty() const { return addresses_.empty(); }

private:
    std::vector<std::uintptr_t> addresses_;
};

// One resolved frame. Offsets are relative to the start of the module that holds the code,
// since the program is position-independent and its load address differs on every run.
struct CallFrame final {
    std::uintptr_t Address = 0;        // the return address as captured
    QString Module;                    // the module's file name ("BrevantoClient", "libQt6Core.so.6")
    std::uintptr_t ModuleOffset = 0;   // Address - the module's load address
    QString Unit;                      // the source file's base name without extension; empty when unknown
    QString File;                      // the source file's path as the debug information names it
    QString Procedure;                 // the demangled function name; empty when unknown
    std::uintptr_t ProcedureStart = 0; // the function's start, relative to the module
    int Line = 0;                      // the source line of the call; 0 when unknown

    // Unit, procedure and line all known.
    [[nodiscard]] bool Complete() const { return !Unit.isEmpty() && !Procedure.isEmpty() && Line > 0; }
};

// Names every address of the stack from the program's debug information (function, source
// file and line). Addresses in modules without debug information keep only their module.
[[nodiscard]] std::vector<CallFrame> ResolveCallStack(const CallStack& stack);

} // namespace brevanto
