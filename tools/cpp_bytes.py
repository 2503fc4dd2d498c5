"""Writes bytes as the body of a C++ `unsigned char` array, the one form every embed_*.py
script uses for a file it compiles in (24 values a line, each followed by a comma)."""


def write_array(f, name, data, terminator=True):
    """Writes `const unsigned char NAME[] = {...};` to the open text file F. TERMINATOR adds a
    trailing 0 after the data, so text can be read as a C string and an empty file still gives
    a valid array; the data's own length is stated separately where the array is used."""
    f.write(f"const unsigned char {name}[] = {{")
    for i, b in enumerate(data):
        if i % 24 == 0:
            f.write("\n")
        f.write(f"{b},")
    f.write("0};\n" if terminator else "};\n")
