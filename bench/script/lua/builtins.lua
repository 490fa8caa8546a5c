local i = 0
local s = "abc"
local t = 0
while i < 100000 do
  t = t + math.abs(i - 50000)
  t = t + math.sqrt(i)
  t = t + string.len(s)
  i = i + 1
end
