#pragma once

#include "store/json.h"

#include <iterator>

namespace quillerby {

// How a member holding JSON null reads: as its JSON text "null" (the product catalogue keeps that text), or
// as the empty text (the order texts: a shop's null is no value, never the word).
enum class JsonNull { AsText, AsEmpty };

// The members of an object that are read, looked up in one pass (an order has some fifty). `Names` gives an
// enum `Name` and `static constexpr QByteArrayView names[]` in the same order (at most 32).
template <typename Names> struct JsonMembers {
    explicit JsonMembers(const JsonView& object, JsonNull nulls = JsonNull::AsText)
        : object(object), nulls(nulls) {
        object.find(Names::names, values, int(std::size(Names::names)));
    }
    // The member's text; raises as requiredUtf8() does when it is missing or a list or an object. A null
    // member gives "null" or an empty (not a null) view, as `nulls` says.
    QByteArrayView text(typename Names::Name n) const {
        const JsonView& v = values[n];
        if (!v.isValid() || v.isArray() || v.isObject())
            return requiredUtf8(object, Names::names[n]);
        return nulls == JsonNull::AsEmpty && v.isNull() ? QByteArrayView("", 0) : v.utf8();
    }
    // The same as a QString, exactly as JsonView::text() gives it; a null member read as empty gives an
    // empty, not a null, QString (it binds the empty text, not NULL).
    QString string(typename Names::Name n) const {
        const JsonView& v = values[n];
        if (v.isValid() && !v.isArray() && !v.isObject())
            return nulls == JsonNull::AsEmpty && v.isNull() ? QString(QLatin1String("")) : v.text();
        requiredUtf8(object, Names::names[n]); // raises
        return QString();
    }
    const JsonView& operator[](typename Names::Name n) const { return values[n]; }

    const JsonView object;
    const JsonNull nulls;
    JsonView values[std::size(Names::names)];
};

} // namespace quillerby
