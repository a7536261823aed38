/*
 * Writes ActionScript byte code for AVM1, a stack machine, as plain byte strings. The small Push
 * functions give typed values without an action code, and Push wraps them into one action; the
 * larger helpers join whole actions into calls, branches and functions. A branch or function
 * stores the byte size of what it covers, so a body must be complete before it is passed in.
 */
#include "action_writer.h"

#include <cstring>
#include <vector>

namespace {

Bytes Word(unsigned value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Dword(std::uint32_t value)
{
    return Concat({Word(value & 0xFFFF), Word(value >> 16)});
}

}  // namespace

Bytes PushString(const std::string& text)
{
    return Concat({{0}, Text(text), {0}});
}

Bytes PushInt(std::int32_t value)
{
    return Concat({{7}, Dword(static_cast<std::uint32_t>(value))});
}

Bytes PushDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The high half goes first, each half low byte first: 1.0 gives 00 00 F0 3F 00 00 00 00.
    return Concat({{6}, Dword(static_cast<std::uint32_t>(bits >> 32)), Dword(static_cast<std::uint32_t>(bits))});
}

Bytes PushRegister(std::uint8_t r)
{
    return {4, r};
}

Bytes PushConstant(std::uint8_t index)
{
    return {8, index};
}

Bytes Push(std::initializer_list<Bytes> values)
{
    return Action(0x96, Concat(values));
}

Bytes Action(std::uint8_t code, const Bytes& data)
{
    // Codes below 0x80 have no length field, so data passed with one is dropped.
    if (code < 0x80)
        return {code};
    return Concat({{code}, Word(static_cast<unsigned>(data.size())), data});
}

Bytes ConstantPool(std::initializer_list<std::string> strings)
{
    Bytes data = Word(static_cast<unsigned>(strings.size()));
    for (const std::string& text : strings)
        data = Concat({data, Text(text), {0}});
    return Action(0x88, data);
}

Bytes DoAction(std::initializer_list<Bytes> actions)
{
    return Tag(12, Concat({Concat(actions), {0}}), true);
}

Bytes NewSound(const std::string& name, const Bytes& target)
{
    // The variable's name stays at the bottom of the stack until 0x1D stores the new object in it.
    const Bytes arguments = target.empty() ? Push({PushInt(0)}) : Concat({target, Push({PushInt(1)})});
    return Concat({Push({PushString(name)}), arguments, Push({PushString("Sound")}), Action(0x40), Action(0x1D)});
}

Bytes CallMethod(const std::string& name, const std::string& method, std::initializer_list<Bytes> args)
{
    // Arguments are pushed last to first, so the first ends up nearest the count. They are values
    // for Push, not whole actions.
    std::vector<Bytes> reversed(args);
    Bytes pushed;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        pushed = Concat({pushed, *it});
    return Concat({Push({pushed, PushInt(static_cast<std::int32_t>(args.size())), PushString(name)}), Action(0x1C),
                   Push({PushString(method)}), Action(0x52), Action(0x17)});
}

Bytes If(const Bytes& condition, const Bytes& body)
{
    // 0x12 negates the condition, so the branch skips the body when it is false; the distance
    // counts from the end of the branch action.
    return Concat({condition, Action(0x12), Action(0x9D, Word(static_cast<unsigned>(body.size()))), body});
}

Bytes While(const Bytes& condition, const Bytes& body)
{
    // The test, a branch past the body, the body, a jump back to the test.
    const Bytes jumpSize = Action(0x99, Word(0));
    const Bytes skip = Action(0x9D, Word(static_cast<unsigned>(body.size() + jumpSize.size())));
    // The jump counts from its own end: a condition of 4 bytes and a body of 10 give -(4 + 1 + 5 +
    // 10 + 5) = -25, written as 0xFFE7. The field is a signed word, so the whole loop must stay
    // within 32768 bytes.
    const int back = -static_cast<int>(condition.size() + 1 + skip.size() + body.size() + jumpSize.size());
    return Concat({condition, Action(0x12), skip, body, Action(0x99, Word(static_cast<unsigned>(back & 0xFFFF)))});
}

Bytes Function(const std::string& name, std::initializer_list<std::string> params, const Bytes& body)
{
    Bytes head = Concat({Text(name), {0}, Word(static_cast<unsigned>(params.size()))});
    for (const std::string& param : params)
        head = Concat({head, Text(param), {0}});
    // The action's own length covers only the header; the body follows it and is measured by the
    // header's last word.
    return Concat({Action(0x9B, Concat({head, Word(static_cast<unsigned>(body.size()))})), body});
}

Bytes Function2(const std::string& name, std::initializer_list<std::string> params, const Bytes& body)
{
    // The register count includes register 0, which gets no parameter: two parameters give 3 and
    // go in registers 1 and 2.
    Bytes head = Concat({Text(name), {0}, Word(static_cast<unsigned>(params.size())),
                         {static_cast<std::uint8_t>(params.size() + 1)}, Word(0)});
    std::uint8_t r = 1;
    for (const std::string& param : params)
        head = Concat({head, {r++}, Text(param), {0}});
    return Concat({Action(0x8E, Concat({head, Word(static_cast<unsigned>(body.size()))})), body});
}

Bytes CallFunction(const std::string& name, std::initializer_list<Bytes> args)
{
    std::vector<Bytes> reversed(args);
    Bytes pushed;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        pushed = Concat({pushed, *it});
    return Concat({Push({pushed, PushInt(static_cast<std::int32_t>(args.size())), PushString(name)}), Action(0x3D),
                   Action(0x17)});
}

Bytes Get(const std::string& name)
{
    return Concat({Push({PushString(name)}), Action(0x1C)});
}

Bytes Set(const std::string& name, const Bytes& value)
{
    return Concat({Push({PushString(name), value}), Action(0x1D)});
}

Bytes SetMember(const std::string& object, const std::string& member, const Bytes& value)
{
    return Concat({Get(object), Push({PushString(member), value}), Action(0x4F)});
}

Bytes DoInitAction(unsigned sprite, std::initializer_list<Bytes> actions)
{
    return Tag(59, Concat({Word(sprite), Concat(actions), {0}}), true);
}
