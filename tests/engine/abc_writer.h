// ActionScript 3 byte code for the test movies: an abcFile of classes whose
// constructors and methods are written instruction by instruction, the way
// authoring tools compile a timeline's frame scripts, so that a test reads
// as the script it feeds the engine.
#pragma once

#include "swf_writer.h"

#include <map>
#include <utility>

// Variable-length integers, as every count and index of an abcFile is.
Bytes U30(std::uint32_t value);
Bytes S24(std::int32_t value);

// One method of a class: its name (a trait on the instance), its code, and
// its parameter count (its locals are "this", the parameters and extra).
struct SAbcMethodPlan {
    std::string name;
    Bytes code;
    std::uint32_t params = 0;
    std::uint32_t extraLocals = 4;
};

// A static field: its name, and its declared default when value is not 0
// (kind 0x0B true, 0x0A false; 0x03 an int, value its index in the pool).
struct SAbcSlotPlan {
    std::string name;
    std::uint8_t kind = 0;
    std::uint32_t value = 0;
};

// A class of its own script. Names with dots are in that package:
// "game.Music" is Music in package game.
struct SAbcClassPlan {
    std::string name;
    std::string base = "flash.display.MovieClip";
    Bytes constructor;  // the whole constructor's code
    std::vector<SAbcMethodPlan> methods;
    std::vector<std::string> slots;  // instance fields: slot i + 1
    Bytes staticInit = Hex("D0 30 47");  // the whole static initialiser's code
    std::vector<SAbcMethodPlan> staticMethods;
    std::vector<SAbcSlotPlan> statics;  // static fields: slot i + 1
};

class CAbcWriter {
public:
    // Pool indexes, each entry written once.
    std::uint32_t String(const std::string& text);
    std::uint32_t Int(std::int32_t value);
    std::uint32_t Double(double value);
    // A QName: "flash.media.SoundMixer" in package flash.media, "stop" in
    // the unnamed package.
    std::uint32_t Name(const std::string& dotted);

    // Instructions that name something take the pool's index of it.
    Bytes Op(std::uint8_t code) const { return {code}; }
    Bytes Op(std::uint8_t code, std::uint32_t operand) const;
    Bytes Op(std::uint8_t code, std::uint32_t operand, std::uint32_t second) const;
    Bytes FindPropStrict(const std::string& name) { return Op(0x5D, Name(name)); }
    Bytes GetLex(const std::string& name) { return Op(0x60, Name(name)); }
    Bytes GetProperty(const std::string& name) { return Op(0x66, Name(name)); }
    Bytes SetProperty(const std::string& name) { return Op(0x61, Name(name)); }
    Bytes FindProperty(const std::string& name) { return Op(0x5E, Name(name)); }
    Bytes InitProperty(const std::string& name) { return Op(0x68, Name(name)); }
    Bytes CallProperty(const std::string& name, std::uint32_t argc) { return Op(0x46, Name(name), argc); }
    Bytes CallPropVoid(const std::string& name, std::uint32_t argc) { return Op(0x4F, Name(name), argc); }
    Bytes ConstructProp(const std::string& name, std::uint32_t argc) { return Op(0x4A, Name(name), argc); }
    Bytes PushString(const std::string& text) { return Op(0x2C, String(text)); }
    Bytes PushDouble(double value) { return Op(0x2F, Double(value)); }
    Bytes PushInt(std::int32_t value) { return Op(0x2D, Int(value)); }
    Bytes PushByte(std::int8_t value) const { return {0x24, static_cast<std::uint8_t>(value)}; }
    // A branch of code over skip bytes of code (negative: back).
    Bytes Branch(std::uint8_t code, std::int32_t skip) const { return Concat({{code}, S24(skip)}); }

    // this.method(args): receiver and arguments pushed, the result dropped.
    Bytes CallOnThis(const std::string& method, std::initializer_list<Bytes> args = {});
    // The constructor an authoring tool writes for a timeline class: the
    // super call, before, then addFrameScript of each frame (from 0) and
    // the method that frame runs ("frame1" for frame 0).
    Bytes TimelineConstructor(const std::vector<std::uint32_t>& frames, const Bytes& before = {});
    // A timeline class whose frames (from 0) run the code given, with its
    // constructor's extra code.
    SAbcClassPlan TimelineClass(const std::string& name, const std::map<std::uint32_t, Bytes>& frames,
                                const Bytes& before = {});

    // A class, its instance and static traits, and the script that defines
    // it. Answers the class's index.
    std::uint32_t Class(const SAbcClassPlan& plan);
    // The abcFile.
    Bytes File() const;

private:
    std::uint32_t Namespace(const std::string& package);
    std::uint32_t Method(const Bytes& code, std::uint32_t params, std::uint32_t locals);
    Bytes Traits(const std::vector<Bytes>& traits) const;
    // The traits of a class's methods and fields, on its instances or on it.
    Bytes MemberTraits(const std::vector<SAbcMethodPlan>& methods, const std::vector<SAbcSlotPlan>& slots);

    std::vector<std::string> m_strings;
    std::vector<std::int32_t> m_ints;
    std::vector<double> m_doubles;
    std::vector<std::uint32_t> m_namespaces;  // package namespaces: their strings
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_names;  // QNames: namespace, string
    struct SMethod {
        Bytes code;
        std::uint32_t params;
        std::uint32_t locals;
    };
    std::vector<SMethod> m_methods;
    std::vector<Bytes> m_instances;
    std::vector<Bytes> m_classes;
    std::vector<Bytes> m_scripts;
};

// The abcFile's parts, each as the bytes written for it, for the tests that
// build a hostile file by hand: the defaults make a file of nothing.
struct SRawAbc {
    Bytes version = Hex("10 00 2E 00");
    Bytes ints = U30(0), uints = U30(0), doubles = U30(0), strings = U30(0);
    Bytes namespaces = U30(0), sets = U30(0), names = U30(0);
    Bytes methods = U30(0), metadata = U30(0), classes = U30(0), scripts = U30(0), bodies = U30(0);
};
Bytes RawAbc(const SRawAbc& parts);

// The tags around it: DoABC2 with the lazy flag and a name, SymbolClass of
// (id, class) pairs, FileAttributes with the ActionScript 3 bit or without.
Bytes DoAbc(const Bytes& abcFile);
Bytes SymbolClass(const std::vector<std::pair<std::uint16_t, std::string>>& classes);
Bytes FileAttributes(bool actionScript3);
