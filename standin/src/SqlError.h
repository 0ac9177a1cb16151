#pragma once

#include <stdexcept>
#include <string>

// A failed SQL statement; the server answers such a request with HTTP 500.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const std::string &what) : std::runtime_error(what) {}
};
