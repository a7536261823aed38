// Temporary wrappers: FromHandle of a handle that no object owns hands out a
// wrapper that does not own it either, kept per thread (by handle) until the
// thread ends or the handle is forgotten.
#pragma once

#include <map>
#include <memory>

template <class Object, class Handle>
std::map<Handle, std::unique_ptr<Object>>& TemporaryObjects() {
    thread_local std::map<Handle, std::unique_ptr<Object>> map;
    return map;
}

// Object must be constructible from a handle as a non-owning wrapper.
template <class Object, class Handle>
Object* TemporaryObject(Handle handle) {
    if (!handle)
        return nullptr;
    std::unique_ptr<Object>& object = TemporaryObjects<Object, Handle>()[handle];
    if (!object)
        object.reset(new Object(handle));
    return object.get();
}

template <class Object, class Handle>
void ForgetTemporaryObject(Handle handle) {
    TemporaryObjects<Object, Handle>().erase(handle);
}
