// The C++ library raises its own failures (a string grown beyond its
// largest size, an index out of range) through these functions. Its own
// definitions build std::logic_error and its kin, which bring along a second
// string type the program otherwise does without: about a quarter of the
// exe. Defined here, they take the library's place and raise failures of the
// program's own kind, with the same texts; a lack of memory stays
// std::bad_alloc. Nothing in the program tells these failures apart: the
// window shows any failure's text in its error box.

#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryFailure : public std::exception {
public:
    explicit LibraryFailure(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;  // the library's texts are literals
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_logic_error(const char* text) { throw LibraryFailure(text); }
void __throw_domain_error(const char* text) { throw LibraryFailure(text); }
void __throw_invalid_argument(const char* text) { throw LibraryFailure(text); }
void __throw_length_error(const char* text) { throw LibraryFailure(text); }
void __throw_out_of_range(const char* text) { throw LibraryFailure(text); }
void __throw_out_of_range_fmt(const char* format, ...) { throw LibraryFailure(format); }
void __throw_runtime_error(const char* text) { throw LibraryFailure(text); }
void __throw_range_error(const char* text) { throw LibraryFailure(text); }
void __throw_overflow_error(const char* text) { throw LibraryFailure(text); }
void __throw_underflow_error(const char* text) { throw LibraryFailure(text); }

}  // namespace std
