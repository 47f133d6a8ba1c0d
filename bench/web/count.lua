-- Stops each thread after its share of the requests (args: the share, and a
-- file that gets a line for each thread done, so web_load can end wrk's wait),
-- and counts what failed: answers other than 2xx, and socket errors (connect,
-- read, write, time-out).
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  limit = tonumber(args[1]) or 5000
  marker = args[2]
  responses = 0
  non2xx = 0
end

function response(status, headers, body)
  responses = responses + 1
  if status < 200 or status > 299 then
    non2xx = non2xx + 1
  end
  if responses == limit then
    if marker then
      local f = io.open(marker, "a")
      f:write("done\n")
      f:close()
    end
    wrk.thread:stop()
  end
end

function done(summary, latency, requests)
  local total, failed = 0, 0
  for _, t in ipairs(threads) do
    total = total + t:get("responses")
    failed = failed + t:get("non2xx")
  end
  local e = summary.errors
  io.write(string.format("responses=%d\nnon2xx=%d\nsocket_errors=%d\np99_ms=%.2f\n", total, failed,
                         e.connect + e.read + e.write + e.timeout, latency:percentile(99) / 1000))
end
