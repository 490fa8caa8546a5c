#pragma once
// A growable in-memory byte buffer that scripts fill and read back.
// Little-endian items; texts are ASCII bytes followed by one zero byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptBinaryStream {
 public:
  // Longest text ReadStr keeps (the rest of a longer text is consumed).
  static constexpr std::size_t kMaxTextBytes = 8191;
  // A stream never grows past this; a write that would is dropped (logged).
  static constexpr std::size_t kMaxSize = 256u << 20;

  ScriptBinaryStream() = default;

  // Reads past the end of the data give 0 (or the text read so far), log a
  // warning and leave the position at the end.
  std::uint8_t ReadByte();
  std::int32_t ReadInt();
  float ReadFloat();
  std::string ReadStr();

  void WriteByte(std::uint8_t value);
  void WriteInt(std::int32_t value);
  void WriteFloat(float value);
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);
  void WriteStr(std::string_view text);

  int getSize() const { return static_cast<int>(data_.size()); }
  int getPosition() const { return static_cast<int>(position_); }
  // Any position from 0 on; a later write past the end fills the gap with
  // zero bytes. A negative position is taken as 0 (logged).
  void seek(int position);
  const std::vector<std::uint8_t>& getMemoryStream() const { return data_; }

 private:
  void write(const void* bytes, std::size_t count);
  bool read(void* bytes, std::size_t count);

  std::vector<std::uint8_t> data_;
  std::size_t position_ = 0;
};

}  // namespace SVM
