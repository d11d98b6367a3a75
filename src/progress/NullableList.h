#pragma once
// A list that can also be null, as the save record's arrays are in its JSON text ("props": null
// until the first load builds them). It is an ordinary vector in every other way; a list with
// elements is never null, so pushing into a null list simply makes it a list.

#include <utility>
#include <vector>

namespace tarvo {

template <class T>
class NullableList : public std::vector<T> {
public:
    using std::vector<T>::vector;
    NullableList() = default;
    NullableList(std::vector<T> v) : std::vector<T>(std::move(v)) {}  // NOLINT: implicit on purpose

    static NullableList null() {
        NullableList l;
        l.null_ = true;
        return l;
    }
    bool isNull() const { return null_ && this->empty(); }
    void setNull() {
        this->clear();
        null_ = true;
    }

private:
    bool null_ = false;
};

}  // namespace tarvo
