#pragma once

#include <initializer_list>
#include <utility>

struct AVDictionary;

namespace tavrin {

// Owner of an FFmpeg option dictionary. FFmpeg calls that take options replace the
// dictionary with the entries they did not use; pass address() to them.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<const char*, const char*>> entries);
    ~Dictionary();
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    void set(const char* key, const char* value);
    AVDictionary** address() { return &dictionary_; }

private:
    AVDictionary* dictionary_ = nullptr;
};

} // namespace tavrin
