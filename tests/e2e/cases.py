"""Lists the end-to-end cases of the given test files as MODULE.CLASS.METHOD, one a line, so
that each can run as a test of its own (in parallel, on its own Xvfb)."""
import ast
import os
import sys


def cases(path):
    module = os.path.splitext(os.path.basename(path))[0]
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and item.name.startswith("test"):
                    yield f"{module}.{node.name}.{item.name}"


if __name__ == "__main__":
    for path in sys.argv[1:]:
        for case in cases(path):
            print(case)
