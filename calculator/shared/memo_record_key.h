// The element of both programs' sets of memo records: a pointer to a record,
// equal to another and hashed by the record's key (the vector of canonical
// ids of its state). Each program names its own record type; the set owns
// the records and frees them itself.
#pragma once

#include <cstddef>
#include <functional>

#include "calculator/shared/id_vector_hash.h"

template <typename Record>
struct recordByKey {
    Record* path = nullptr;
    bool operator==(const recordByKey& other) const { return path->key == other.path->key; }
};

namespace std {
template <typename Record>
struct hash<recordByKey<Record>> {
    size_t operator()(const recordByKey<Record>& w) const { return idVectorHash()(w.path->key); }
};
}  // namespace std
