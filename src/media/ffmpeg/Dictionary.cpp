#include "media/ffmpeg/Dictionary.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace tavrin {

Dictionary::Dictionary(std::initializer_list<std::pair<const char*, const char*>> entries) {
    for (const auto& [key, value] : entries)
        set(key, value);
}

Dictionary::~Dictionary() {
    av_dict_free(&dictionary_);
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : dictionary_(std::exchange(other.dictionary_, nullptr)) {}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    if (this != &other) {
        av_dict_free(&dictionary_);
        dictionary_ = std::exchange(other.dictionary_, nullptr);
    }
    return *this;
}

void Dictionary::set(const char* key, const char* value) {
    av_dict_set(&dictionary_, key, value, 0);
}

} // namespace tavrin
