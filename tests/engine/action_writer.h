// AVM1 frame scripts for the test movies, written record by record so that a
// test reads as the script it feeds the engine.
#pragma once

#include "swf_writer.h"

// Push's typed values.
Bytes PushString(const std::string& text);
Bytes PushInt(std::int32_t value);
Bytes PushDouble(double value);
Bytes PushRegister(std::uint8_t r);
Bytes PushConstant(std::uint8_t index);
// One Push record of the values, in the order given (the last on top).
Bytes Push(std::initializer_list<Bytes> values);
// A record: code alone below 0x80, else with its u16 length and data.
Bytes Action(std::uint8_t code, const Bytes& data = {});
Bytes ConstantPool(std::initializer_list<std::string> strings);
// The records, ended by End, as a DoAction tag.
Bytes DoAction(std::initializer_list<Bytes> actions);

// What a compiler writes for a few statements of a frame script.
// name = new Sound(target): target is the actions that push it, or none.
Bytes NewSound(const std::string& name, const Bytes& target = {});
// name.method(args...), its result dropped; args as Push values, first first.
Bytes CallMethod(const std::string& name, const std::string& method, std::initializer_list<Bytes> args = {});
