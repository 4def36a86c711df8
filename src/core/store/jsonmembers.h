#pragma once

#include "store/json.h"

#include <iterator>

namespace quillerby {

// The members of an object that are read, looked up in one pass (an order has some fifty). `Names` gives an
// enum `Name` and `static constexpr QByteArrayView names[]` in the same order (at most 32).
template <typename Names> struct JsonMembers {
    explicit JsonMembers(const JsonView& object) : object(object) {
        object.find(Names::names, values, int(std::size(Names::names)));
    }
    // The member's text; raises as requiredUtf8() does when it is missing or a list or an object.
    QByteArrayView text(typename Names::Name n) const {
        const JsonView& v = values[n];
        return v.isValid() && !v.isArray() && !v.isObject() ? v.utf8()
                                                            : requiredUtf8(object, Names::names[n]);
    }
    // The same as a QString, exactly as JsonView::text() gives it.
    QString string(typename Names::Name n) const {
        const JsonView& v = values[n];
        if (v.isValid() && !v.isArray() && !v.isObject())
            return v.text();
        requiredUtf8(object, Names::names[n]); // raises
        return QString();
    }
    const JsonView& operator[](typename Names::Name n) const { return values[n]; }

    const JsonView object;
    JsonView values[std::size(Names::names)];
};

} // namespace quillerby
