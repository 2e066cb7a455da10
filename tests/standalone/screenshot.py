"""Reading screenshots of the standalone window: pixels, and where the editor sits."""
import subprocess

HEADER = (0x12, 0x12, 0x16)


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:                      # magic, width, height, maximum
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


class Shot:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def editor_origin(self):
        """The top-left corner of a 600-wide editor, found by the first row of its header fill."""
        for y in range(self.height):
            run = 0
            for x in range(self.width):
                run = run + 1 if self.at(x, y) == HEADER else 0
                if run == 500:
                    return x - 499, y
        return None
