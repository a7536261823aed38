/*
 * Builds an abcFile in memory from class plans. Calls that write instructions put the strings,
 * names and numbers they need into pools and embed the resulting indexes in the code. Class then
 * adds a class's methods, traits and defining script, and File lays pools and tables out as one
 * file. Pool entries are only appended, never renumbered, so code made with one CAbcWriter belongs
 * in that writer's file and no other. The free functions at the end join hand-made parts or write
 * the movie tags around a file.
 */
#include "abc_writer.h"

#include <cstring>

namespace {

// Returns the 1-based index of value, adding it only if no equal entry exists. Index 0 is left
// free, as the format reserves it.
template <class T>
std::uint32_t Intern(std::vector<T>& pool, const T& value)
{
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] == value)
            return static_cast<std::uint32_t>(i + 1);
    }
    pool.push_back(value);
    return static_cast<std::uint32_t>(pool.size());
}

// A pool's count: one more than its entries, none when it is empty.
Bytes PoolCount(std::size_t entries)
{
    return U30(entries == 0 ? 0 : static_cast<std::uint32_t>(entries + 1));
}

std::uint8_t Low(std::uint32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

// Writes 7 bits a byte, lowest first, with 0x80 set while more follow: 300 gives AC 02. Zero still
// takes one byte, and a value using all 32 bits takes five.
Bytes U30(std::uint32_t value)
{
    Bytes bytes;
    do {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        bytes.push_back(value != 0 ? low | 0x80 : low);
    } while (value != 0);
    return bytes;
}

Bytes S24(std::int32_t value)
{
    // Only the low 24 bits are written, so the range is -8388608 to 8388607; -4 gives FC FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    return {Low(bits), Low(bits >> 8), Low(bits >> 16)};
}

std::uint32_t CAbcWriter::String(const std::string& text)
{
    return Intern(m_strings, text);
}

std::uint32_t CAbcWriter::Int(std::int32_t value)
{
    return Intern(m_ints, value);
}

std::uint32_t CAbcWriter::Double(double value)
{
    for (std::size_t i = 0; i < m_doubles.size(); ++i) {
        // Compared by bits: with == a NaN would never match itself and -0.0 would be taken for
        // 0.0.
        if (std::memcmp(&m_doubles[i], &value, sizeof value) == 0)
            return static_cast<std::uint32_t>(i + 1);
    }
    m_doubles.push_back(value);
    return static_cast<std::uint32_t>(m_doubles.size());
}

std::uint32_t CAbcWriter::Namespace(const std::string& package)
{
    return Intern(m_namespaces, String(package));
}

std::uint32_t CAbcWriter::Name(const std::string& dotted)
{
    const std::size_t dot = dotted.rfind('.');
    const std::string package = dot == std::string::npos ? "" : dotted.substr(0, dot);
    const std::string local = dot == std::string::npos ? dotted : dotted.substr(dot + 1);
    return Intern(m_names, std::make_pair(Namespace(package), String(local)));
}

Bytes CAbcWriter::Op(std::uint8_t code, std::uint32_t operand) const
{
    return Concat({{code}, U30(operand)});
}

Bytes CAbcWriter::Op(std::uint8_t code, std::uint32_t operand, std::uint32_t second) const
{
    return Concat({{code}, U30(operand), U30(second)});
}

Bytes CAbcWriter::CallOnThis(const std::string& method, std::initializer_list<Bytes> args)
{
    // Finds the receiver through the scope chain, so the method's code must have pushed this as a
    // scope first, as the D0 30 in TimelineClass does.
    Bytes code = FindPropStrict(method);
    for (const Bytes& arg : args)
        code = Concat({code, arg});
    return Concat({code, CallPropVoid(method, static_cast<std::uint32_t>(args.size()))});
}

Bytes CAbcWriter::TimelineConstructor(const std::vector<std::uint32_t>& frames, const Bytes& before)
{
    Bytes code = Concat({Hex("D0 30 D0 49 00"), before});
    // For frames 0 and 4 the stack gets this, 0, this.frame1, 4, this.frame5, so the call takes 2
    // * 2 = 4 arguments. With no frames this is not pushed either, which keeps the stack even.
    if (!frames.empty()) {
        code.push_back(0xD0);
        for (std::uint32_t frame : frames) {
            code = Concat({code, Op(0x25, frame), Hex("D0"), GetProperty("frame" + std::to_string(frame + 1))});
        }
        code = Concat({code, CallPropVoid("addFrameScript", static_cast<std::uint32_t>(2 * frames.size()))});
    }
    return Concat({code, Hex("47")});
}

SAbcClassPlan CAbcWriter::TimelineClass(const std::string& name, const std::map<std::uint32_t, Bytes>& frames,
                                        const Bytes& before)
{
    SAbcClassPlan plan;
    plan.name = name;
    std::vector<std::uint32_t> indexes;
    for (const auto& frame : frames) {
        indexes.push_back(frame.first);
        SAbcMethodPlan method;
        method.name = "frame" + std::to_string(frame.first + 1);
        method.code = Concat({Hex("D0 30"), frame.second, Hex("47")});
        plan.methods.push_back(method);
    }
    plan.constructor = TimelineConstructor(indexes, before);
    return plan;
}

std::uint32_t CAbcWriter::Method(const Bytes& code, std::uint32_t params, std::uint32_t locals)
{
    // Unlike pool indexes, method indexes start at 0 and equal entries are not merged; File writes
    // body i for method i.
    m_methods.push_back({code, params, locals});
    return static_cast<std::uint32_t>(m_methods.size() - 1);
}

Bytes CAbcWriter::Traits(const std::vector<Bytes>& traits) const
{
    Bytes bytes = U30(static_cast<std::uint32_t>(traits.size()));
    for (const Bytes& trait : traits)
        bytes = Concat({bytes, trait});
    return bytes;
}

Bytes CAbcWriter::MemberTraits(const std::vector<SAbcMethodPlan>& methods, const std::vector<SAbcSlotPlan>& slots)
{
    std::vector<Bytes> traits;
    for (const SAbcMethodPlan& method : methods) {
        const std::uint32_t m = Method(method.code, method.params, 1 + method.params + method.extraLocals);
        traits.push_back(Concat({U30(Name(method.name)), {0x01}, U30(0), U30(m)}));
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Bytes trait = Concat({U30(Name(slots[i].name)), {0x00}, U30(static_cast<std::uint32_t>(i + 1)), U30(0),
                              U30(slots[i].value)});
        // The kind byte exists only behind a nonzero value; written after 0 it would be read as
        // the start of the next trait.
        if (slots[i].value != 0)
            trait.push_back(slots[i].kind);
        traits.push_back(trait);
    }
    return Traits(traits);
}

std::uint32_t CAbcWriter::Class(const SAbcClassPlan& plan)
{
    // Taken before the push below, so it is this class's place in both m_instances and m_classes,
    // which must stay in step.
    const auto index = static_cast<std::uint32_t>(m_instances.size());
    const std::uint32_t name = Name(plan.name);
    std::vector<SAbcSlotPlan> slots;
    for (const std::string& slot : plan.slots)
        slots.push_back({slot});
    const Bytes traits = MemberTraits(plan.methods, slots);
    const std::uint32_t init = Method(plan.constructor, 0, 8);
    m_instances.push_back(Concat({U30(name), U30(Name(plan.base)), {0x00}, U30(0), U30(init), traits}));
    const Bytes statics = MemberTraits(plan.staticMethods, plan.statics);
    m_classes.push_back(Concat({U30(Method(plan.staticInit, 0, 8)), statics}));
    // The script creates the class from its base and stores it in the global object under the name
    // that the script's own class trait declares; both use the same name index.
    const Bytes scriptCode = Concat({Hex("D0 30 65 00"), GetLex(plan.base), Op(0x58, index), Op(0x68, name), Hex("47")});
    const std::uint32_t scriptInit = Method(scriptCode, 0, 1);
    m_scripts.push_back(Concat({U30(scriptInit), Traits({Concat({U30(name), {0x04}, U30(1), U30(index)})})}));
    return index;
}

Bytes CAbcWriter::File() const
{
    SRawAbc parts;
    parts.ints = PoolCount(m_ints.size());
    // The cast keeps a negative's bits: -1 becomes FF FF FF FF 0F.
    for (std::int32_t value : m_ints)
        parts.ints = Concat({parts.ints, U30(static_cast<std::uint32_t>(value))});
    parts.doubles = PoolCount(m_doubles.size());
    for (double value : m_doubles) {
        Bytes bytes(8);
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        parts.doubles = Concat({parts.doubles, bytes});
    }
    parts.strings = PoolCount(m_strings.size());
    for (const std::string& text : m_strings)
        parts.strings = Concat({parts.strings, U30(static_cast<std::uint32_t>(text.size())), Text(text)});
    parts.namespaces = PoolCount(m_namespaces.size());
    for (std::uint32_t name : m_namespaces)
        parts.namespaces = Concat({parts.namespaces, {0x16}, U30(name)});
    parts.names = PoolCount(m_names.size());
    for (const auto& name : m_names)
        parts.names = Concat({parts.names, {0x07}, U30(name.first), U30(name.second)});
    parts.methods = U30(static_cast<std::uint32_t>(m_methods.size()));
    // Each method has one body, so both tables start with the same count.
    parts.bodies = parts.methods;
    for (std::size_t i = 0; i < m_methods.size(); ++i) {
        const SMethod& method = m_methods[i];
        parts.methods = Concat({parts.methods, U30(method.params), U30(0), Bytes(method.params, 0), U30(0), {0x00}});
        // Method index, stack limit 16, locals, scope depths 0 and 8, then the code, no handlers
        // and no traits. The limits are fixed and not compared with the code, so code that goes
        // deeper needs them raised.
        parts.bodies = Concat({parts.bodies, U30(static_cast<std::uint32_t>(i)), U30(16), U30(method.locals), U30(0),
                               U30(8), U30(static_cast<std::uint32_t>(method.code.size())), method.code, U30(0), U30(0)});
    }
    // One count serves both lists: the static halves follow the instances in the same order, with
    // no count of their own.
    parts.classes = U30(static_cast<std::uint32_t>(m_instances.size()));
    for (const Bytes& instance : m_instances)
        parts.classes = Concat({parts.classes, instance});
    for (const Bytes& type : m_classes)
        parts.classes = Concat({parts.classes, type});
    parts.scripts = Traits(m_scripts);
    return RawAbc(parts);
}

Bytes RawAbc(const SRawAbc& parts)
{
    // The format puts no offsets or markers between parts, so this order alone tells a reader
    // which part is which.
    return Concat({parts.version, parts.ints, parts.uints, parts.doubles, parts.strings, parts.namespaces, parts.sets,
                   parts.names, parts.methods, parts.metadata, parts.classes, parts.scripts, parts.bodies});
}

Bytes DoAbc(const Bytes& abcFile)
{
    const int kDoAbc2 = 82;
    return Tag(kDoAbc2, Concat({Hex("01 00 00 00"), Text("frame1"), {0}, abcFile}), true);
}

Bytes SymbolClass(const std::vector<std::pair<std::uint16_t, std::string>>& classes)
{
    const int kSymbolClass = 76;
    Bytes body = {Low(static_cast<std::uint32_t>(classes.size())), Low(static_cast<std::uint32_t>(classes.size()) >> 8)};
    for (const auto& entry : classes)
        body = Concat({body, {Low(entry.first), Low(entry.first >> 8u)}, Text(entry.second), {0}});
    return Tag(kSymbolClass, body, true);
}

Bytes FileAttributes(bool actionScript3)
{
    const int kFileAttributes = 69;
    return Tag(kFileAttributes, {static_cast<std::uint8_t>(actionScript3 ? 0x08 : 0x00), 0, 0, 0});
}
