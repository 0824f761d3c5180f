/*
 * Defines one base exception and four specific kinds under it, so a caller can catch a single
 * kind, the whole family, or std::exception.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// The framework's exception kinds. Guarded routines catch them and report
// through the error reporter; handlers bound with connectHandler never let
// one escape into Qt.
class RuntimeException : public std::runtime_error {
public:
    // The message defaults to the class name, so what() says something useful even when the
    // thrower gives no text.
    explicit RuntimeException(const std::string& what = "RuntimeException")
        : std::runtime_error(what)
    {
    }
    // Each subclass overrides this to report its own name. Catch by reference: a copy caught as
    // RuntimeException would lose the override and report the base name.
    virtual const char* typeName() const { return "RuntimeException"; }
};

// In a list of catch clauses this and its sibling kinds must come before RuntimeException, which
// would otherwise take them first.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const std::string& what = "NilObjectException")
        : RuntimeException(what)
    {
    }
    const char* typeName() const override { return "NilObjectException"; }
};

class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const std::string& what = "OutOfBoundsException")
        : RuntimeException(what)
    {
    }
    const char* typeName() const override { return "OutOfBoundsException"; }
};

class IllegalCastException : public RuntimeException {
public:
    explicit IllegalCastException(const std::string& what = "IllegalCastException")
        : RuntimeException(what)
    {
    }
    const char* typeName() const override { return "IllegalCastException"; }
};

class ObjCException : public RuntimeException {
public:
    explicit ObjCException(const std::string& what = "ObjCException")
        : RuntimeException(what)
    {
    }
    const char* typeName() const override { return "ObjCException"; }
};

} // namespace fw
