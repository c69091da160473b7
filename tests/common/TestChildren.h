#pragma once
// Finding a widget's part in a test: a missing one fails the test that looked for it instead of
// crashing every test in the binary.

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <source_location>
#include <type_traits>

// The child of `root` (at any depth) of type T named `name`, or of any name when `name` is empty;
// nullptr and a failure, at the caller's line, naming what is missing when there is none. Callers
// ASSERT it before use.
template <class T>
T* child(const QObject* root, const QString& name = QString(),
         std::source_location caller = std::source_location::current())
{
    T* found = root ? root->findChild<T*>(name) : nullptr;
    if (!found) {
        ADD_FAILURE_AT(caller.file_name(), int(caller.line()))
            << "no " << std::remove_const_t<T>::staticMetaObject.className()
            << (name.isEmpty() ? std::string() : " named \"" + name.toStdString() + '"')
            << " under " << (root ? root->metaObject()->className() : "a missing parent");
    }
    return found;
}
