#include "core/errors/CallStack.h"

#include <QFileInfo>

#include <array>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

namespace brevanto {
namespace {

constexpr int kMaxFrames = 128;

struct DwflEnd final {
    void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

char* debugInfoPath = nullptr;
const Dwfl_Callbacks kCallbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &debugInfoPath,
};

QString Demangled(const char* name)
{
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return QString::fromLatin1(name);
    QString result = QString::fromLatin1(plain);
    std::free(plain);
    return result;
}

// The modules of this process as they are mapped now.
std::unique_ptr<Dwfl, DwflEnd> ReportProcess()
{
    std::unique_ptr<Dwfl, DwflEnd> dwfl(dwfl_begin(&kCallbacks));
    if (!dwfl)
        return dwfl;
    dwfl_report_begin(dwfl.get());
    if (dwfl_linux_proc_report(dwfl.get(), getpid()) != 0 || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0)
        dwfl.reset();
    return dwfl;
}

} // namespace

[[gnu::noinline]] CallStack CallStack::Capture()
{
    std::array<void*, kMaxFrames> buffer{};
    const int count = backtrace(buffer.data(), kMaxFrames);
    CallStack stack;
    stack.addresses_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0U);
    for (int i = 1; i < count; ++i)
        stack.addresses_.push_back(reinterpret_cast<std::uintptr_t>(buffer[static_cast<std::size_t>(i)]));
    return stack;
}

std::vector<CallFrame> ResolveCallStack(const CallStack& stack)
{
    std::vector<CallFrame> frames;
    frames.reserve(stack.Addresses().size());
    const auto dwfl = ReportProcess();
    for (const std::uintptr_t address : stack.Addresses()) {
        CallFrame frame;
        frame.Address = address;
        std::uintptr_t base = 0;
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_fbase) {
            base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            frame.Module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
            frame.ModuleOffset = address - base;
        }
        // A return address points after its call: the call itself lies one byte earlier.
        const Dwarf_Addr pc = address - 1;
        Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl.get(), pc) : nullptr;
        if (module) {
            GElf_Off offset = 0;
            GElf_Sym symbol{};
            if (const char* name = dwfl_module_addrinfo(module, pc, &offset, &symbol, nullptr, nullptr, nullptr)) {
                frame.Procedure = Demangled(name);
                frame.ProcedureStart = base ? static_cast<std::uintptr_t>(pc - offset) - base : 0;
            }
            if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
                int lineNumber = 0;
                if (const char* source = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
                    frame.File = QString::fromLocal8Bit(source);
                    frame.Unit = QFileInfo(frame.File).completeBaseName();
                    frame.Line = lineNumber;
                }
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace brevanto
