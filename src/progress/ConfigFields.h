#pragma once
// Tags of the configuration tables' field lists (see CfgFood::fields and its kin in Config.h).
//
// Each table struct lists every member once, in declared order, as v(key, &Struct::member,
// tag...). Without a tag the JSON member must be there and of the member's type; the reader
// names the file, the path and the fault otherwise ("countries.json: countries[1].bg is
// missing"). The list's length is checked against the struct's member count when it is read,
// so a member added without its line fails the build.

namespace tarvo {

// The JSON member may be absent; the member then keeps its default.
struct CfgOptional {};
// Not read from the table: start-up fills it from elsewhere (a text resource, a sibling key).
struct CfgFilled {};

}  // namespace tarvo
