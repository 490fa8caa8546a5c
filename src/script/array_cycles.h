#pragma once
// Script arrays that hold themselves, directly or through other arrays, keep
// one another's counts above zero after the last outside reference has gone.
// Every live array handle is listed here, and a collection frees the arrays
// that nothing outside the arrays reaches any more. The script manager asks
// for one between frames; it runs once enough arrays were made since the
// last one, or about a second later when fewer were, so releasing a value
// costs nothing extra.

#include <cstddef>

namespace SVM {

class SVMObjectAccessor;

namespace arrayCycles {

// Called by array handles when they are made and when they go.
void track(SVMObjectAccessor* handle);
void untrack(SVMObjectAccessor* handle);

// Frees every array no outside reference reaches; the number freed.
std::size_t collect();
// Once a frame: collect() when it is due.
void collectIfDue();
std::size_t liveArrays();

}  // namespace arrayCycles
}  // namespace SVM
