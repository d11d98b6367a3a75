# Sourced by the wrk scripts that save: saves_lua FILE UID writes a wrk script whose every request
# saves a 4.5 KB record ({"saveNum": n, "pad": "xxx…"}) with the API key $key for the player the
# Lua expression UID names (it may use `id`, a number drawn per wrk thread, and `counter`, the
# thread's request count).
saves_lua() {
  cat > "$1" <<LUA
local counter = 0
local pad = string.rep("x", 4500)
function setup(thread) thread:set("id", tostring(math.random(1, 1e9))) end
function request()
  counter = counter + 1
  local uid = $2
  local body = "uid=" .. uid .. "&data=%7B%22saveNum%22%3A" .. counter .. "%2C%22pad%22%3A%22" .. pad .. "%22%7D"
  return wrk.format("POST", "/default/tarvo-save-playerdata",
    {["x-api-key"] = "$key", ["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
LUA
}
