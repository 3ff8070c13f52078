#pragma once
// JSON for shared collections: the pointee's form, or null when there is none.
#include "engine/base/shared.h"
#include "engine/io/json_record.h"

namespace engine {

template <class T>
struct JsonCodec<Shared<T>> {
    static void Read(const OrderedJson& j, Shared<T>& v) {
        if (j.is_null()) {
            v.SetNone();
            return;
        }
        T value{};
        JsonCodec<T>::Read(j, value);
        v.Reset(std::move(value));
    }
    static OrderedJson Write(const Shared<T>& v) {
        return v ? JsonCodec<T>::Write(*v) : OrderedJson(nullptr);
    }
};

}  // namespace engine
