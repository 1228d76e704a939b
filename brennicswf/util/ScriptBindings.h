// Functions that game code binds for SWF frame scripts to call by name, and the script variables
// of one display container. A function is stored under its name followed by one letter per
// argument ('s' string, 'n' number, 'b' bool, 'p' clip), so one name can be bound for several
// argument lists and a call reaches the one whose letters match what the script passed.
//
// A stored wrapper checks what it is given before it converts anything: a call whose argument
// count or kinds do not fit the native signature (a name that happens to end in the letters of
// another binding, a pointer that is not a movie clip) is refused with a warning naming the
// function, never passed on to code that would read past the arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "brennicswf/util/Param.h"

namespace brennic::swf {

class DisplayObject;
class DisplayObjectContainer;
class MovieClip;

namespace binding_detail {

template <class T> struct ArgKind;
template <> struct ArgKind<std::string> { static constexpr char letter = 's'; };
template <> struct ArgKind<double> { static constexpr char letter = 'n'; };
template <> struct ArgKind<float> { static constexpr char letter = 'n'; };
template <> struct ArgKind<int32_t> { static constexpr char letter = 'n'; };
template <> struct ArgKind<bool> { static constexpr char letter = 'b'; };
template <> struct ArgKind<MovieClip*> { static constexpr char letter = 'p'; };
template <> struct ArgKind<DisplayObjectContainer*> { static constexpr char letter = 'p'; };
template <> struct ArgKind<DisplayObject*> { static constexpr char letter = 'p'; };

template <class T> using Plain = std::remove_cvref_t<T>;

// The display object a pointer argument holds, when it is one of the class T (null otherwise).
// Pointer values in scripts always hold display objects.
MovieClip* as_movie_clip(void* pointer);
DisplayObjectContainer* as_container(void* pointer);

template <class T> T convert(Param& p) {
    using U = Plain<T>;
    if constexpr (std::is_same_v<U, std::string>)
        return param_to_string(std::move(p));
    else if constexpr (std::is_same_v<U, bool>)
        return param_to_bool(std::move(p));
    else if constexpr (std::is_same_v<U, int32_t>)
        return param_to_int(std::move(p));
    else if constexpr (std::is_same_v<U, double>)
        return param_to_number(std::move(p));
    else if constexpr (std::is_same_v<U, float>)
        return static_cast<float>(param_to_number(std::move(p)));
    else if constexpr (std::is_same_v<U, MovieClip*>)
        return as_movie_clip(param_to_pointer(std::move(p)));
    else if constexpr (std::is_same_v<U, DisplayObjectContainer*>)
        return as_container(param_to_pointer(std::move(p)));
    else
        return static_cast<DisplayObject*>(param_to_pointer(std::move(p)));
}

// True when the argument can become a T: its letter matches and a pointer is a live object of
// the class asked for.
template <class T> bool fits(const Param& p) {
    using U = Plain<T>;
    if (p.type_letter() != ArgKind<U>::letter)
        return false;
    if constexpr (std::is_same_v<U, MovieClip*>)
        return as_movie_clip(p.to_pointer()) != nullptr;
    else if constexpr (std::is_same_v<U, DisplayObjectContainer*>)
        return as_container(p.to_pointer()) != nullptr;
    else if constexpr (std::is_same_v<U, DisplayObject*>)
        return p.to_pointer() != nullptr;
    else
        return true;
}

template <class F> struct Signature : Signature<decltype(&F::operator())> {};
template <class C, class... A> struct Signature<void (C::*)(A...) const> {
    using Args = std::tuple<Plain<A>...>;
};
template <class C, class... A> struct Signature<void (C::*)(A...)> {
    using Args = std::tuple<Plain<A>...>;
};
template <class... A> struct Signature<void (*)(A...)> {
    using Args = std::tuple<Plain<A>...>;
};

// "Name(s, n)" for messages.
std::string describe(const std::string& name, const std::string& letters);
void refuse_call(const std::string& name, const std::string& wanted, const std::vector<Param>& args);

} // namespace binding_detail

class ScriptBindings {
public:
    using Function = std::function<void(std::vector<Param>&)>;

    std::map<std::string, Function> functions;
    std::map<std::string, Param> variables;

    // The table every lookup falls back to; lives for the whole run.
    static ScriptBindings& global();

    // Binds a callable returning nothing under name + the letters of its parameter types; a key
    // that exists is replaced.
    template <class F> void bind_function(const std::string& name, F&& function) {
        using Args = typename binding_detail::Signature<std::decay_t<F>>::Args;
        bind_with_args(name, std::forward<F>(function), static_cast<Args*>(nullptr));
    }
    // The same for a member function of an object that outlives the binding.
    template <class C, class... A> void bind_function(const std::string& name, void (C::*method)(A...), C* object) {
        bind_function(name, [method, object](A... args) { (object->*method)(std::forward<A>(args)...); });
    }

    // Algorithms of the script call: the exact key, else (with an implicit object) the key with
    // a clip argument in front, which receives the implicit object. False when neither is bound.
    bool call(const std::string& name, std::vector<Param>& args, DisplayObject* implicit);

    // The key letter of each argument kind ('u' for undefined and unknown codes).
    static std::string letters(const std::vector<Param>& args);

    // The wrapper stored for a callable of the given native argument types; `name` is what a
    // refused call's warning calls it.
    template <class F, class... A> static Function build_lambda_helper(std::string name, F function) {
        return [name = std::move(name), fn = std::move(function)](std::vector<Param>& args) {
            // Checked in full before anything is converted or called.
            if (args.size() != sizeof...(A) || !all_fit<A...>(args, std::index_sequence_for<A...>{})) {
                binding_detail::refuse_call(name, std::string{binding_detail::ArgKind<A>::letter...}, args);
                return;
            }
            invoke<A...>(fn, args, std::index_sequence_for<A...>{});
        };
    }

private:
    template <class F, class... A> void bind_with_args(const std::string& name, F&& function, std::tuple<A...>*) {
        functions[name + std::string{binding_detail::ArgKind<A>::letter...}] =
            build_lambda_helper<std::decay_t<F>, A...>(name, std::forward<F>(function));
    }
    template <class... A, size_t... I> static bool all_fit(const std::vector<Param>& args, std::index_sequence<I...>) {
        return (binding_detail::fits<A>(args[I]) && ...);
    }
    template <class... A, class F, size_t... I>
    static void invoke(F& fn, std::vector<Param>& args, std::index_sequence<I...>) {
        fn(binding_detail::convert<A>(args[I])...);
    }
};

// From `start` up through the parents: the first container whose bindings have the function
// runs it (no implicit object); else the global table with `implicit`. False when nothing ran.
bool callScriptFunctionUpward(DisplayObjectContainer* start, const std::string& name, std::vector<Param>& args,
                              DisplayObject* implicit);

} // namespace brennic::swf
