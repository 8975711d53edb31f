#pragma once

// The one way the code visits a variant alternative by alternative:
//
//     std::visit(vosk_core::Overloaded{[](const A& a) { … }, [](const B& b) { … }}, value);
//
// Every alternative is named by its own lambda, so adding an alternative fails to compile where it
// is not handled. Alternatives left alone on purpose are said so by a last generic member,
// `[](const auto&) {}`; a generic lambda that treats every alternative alike needs no helper.
// Dispatches too large for lambdas (messages, packets) name overloads of one function and visit
// with `[&](const auto& m) { return handle(context, m); }`; where that set ignores alternatives,
// one documented catch-all overload says so.

namespace vosk_core {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace vosk_core
