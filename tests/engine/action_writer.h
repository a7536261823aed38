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

// Statements a compiler writes with branches and functions; offsets are
// worked out from the bytes given.
// if (condition) { body }: condition is the actions that push it.
Bytes If(const Bytes& condition, const Bytes& body);
// while (condition) { body }
Bytes While(const Bytes& condition, const Bytes& body);
// function name(params) { body } (DefineFunction); an empty name pushes it.
Bytes Function(const std::string& name, std::initializer_list<std::string> params, const Bytes& body);
// DefineFunction2 whose parameters are kept in registers 1, 2, ... and
// that preloads nothing.
Bytes Function2(const std::string& name, std::initializer_list<std::string> params, const Bytes& body);
// name(args...) as a statement, its result dropped; args as Push values.
Bytes CallFunction(const std::string& name, std::initializer_list<Bytes> args = {});
// Pushes the value of a variable or a path ("_root.music", "/music:x").
Bytes Get(const std::string& name);
// name = value (value as Push values).
Bytes Set(const std::string& name, const Bytes& value);
// object.member = value, object by a path.
Bytes SetMember(const std::string& object, const std::string& member, const Bytes& value);
// The DoInitAction tag of a sprite.
Bytes DoInitAction(unsigned sprite, std::initializer_list<Bytes> actions);
