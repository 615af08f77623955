#pragma once

#include <exception>

namespace brevanto {

// Takes the errors that escape an event handler while it is installed in the application.
class ApplicationErrorHandler {
public:
    virtual ~ApplicationErrorHandler() = default;
    virtual void HandleApplicationError(const std::exception& error) = 0;
};

} // namespace brevanto
